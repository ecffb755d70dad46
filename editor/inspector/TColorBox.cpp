/*
 * Fills a combo box from a fixed table of named colours, each item holding its colour as item data
 * under Qt::UserRole and a drawn swatch as its icon. Selected reads that data back. SetSelected
 * looks the colour up by that data; when no entry matches, it inserts or reuses one custom row at
 * index 0. The m_setting flag makes the currentIndexChanged connection emit selectedChanged only
 * for changes not made by SetSelected.
 */
#include "editor/inspector/TColorBox.h"

#include "layout/ColorConversion.h"

#include <QPainter>
#include <QPixmap>

namespace vexedit {

namespace {

// A role separate from the colour data, so a custom row is told apart from table rows even when
// their colours are equal.
constexpr int kCustomRole = Qt::UserRole + 1;

struct NamedColor
{
    quint32 color;
    const char* name;
};

// clang-format off
constexpr NamedColor kColors[] = {
    // standard
    {0x000000, "Schwarz"}, {0x000080, "Kastanienbraun"}, {0x008000, "Grün"}, {0x008080, "Olivgrün"},
    {0x800000, "Marineblau"}, {0x800080, "Violett"}, {0x808000, "Blaugrün"}, {0x808080, "Grau"},
    {0xC0C0C0, "Silber"}, {0x0000FF, "Rot"}, {0x00FF00, "Hellgrün"}, {0x00FFFF, "Gelb"},
    {0xFF0000, "Blau"}, {0xFF00FF, "Fuchsie"}, {0xFFFF00, "Türkis"}, {0xFFFFFF, "Weiß"},
    // extended
    {0xC0DCC0, "Dollargrün"}, {0xF0CAA6, "Himmelblau"}, {0xF0FBFF, "Creme"}, {0xA4A0A0, "Mittelgrau"},
    // system
    {0xFF000000, "Bildlaufleiste"}, {0xFF000001, "Desktop"}, {0xFF000002, "aktive Titelleiste"},
    {0xFF000003, "inaktive Titelleiste"}, {0xFF000004, "Menü"}, {0xFF000005, "Fenster"},
    {0xFF000006, "Fensterrahmen"}, {0xFF000007, "Menütext"}, {0xFF000008, "Fenstertext"},
    {0xFF000009, "Titelleistentext"}, {0xFF00000A, "aktiver Rahmen"}, {0xFF00000B, "inaktiver Rahmen"},
    {0xFF00000C, "Arbeitsbereich"}, {0xFF00000D, "Markierung"}, {0xFF00000E, "markierter Text"},
    {0xFF00000F, "Schaltfläche"}, {0xFF000010, "Schaltflächenschatten"}, {0xFF000011, "grauer Text"},
    {0xFF000012, "Schaltflächentext"}, {0xFF000013, "inaktiver Titelleistentext"},
    {0xFF000014, "Schaltflächenlicht"}, {0xFF000015, "3D-Schatten"}, {0xFF000016, "3D-Licht"},
    {0xFF000017, "Hinweistext"}, {0xFF000018, "Hinweishintergrund"},
};
// clang-format on

} // namespace

TColorBox::TColorBox(QWidget* parent)
    : QComboBox(parent)
{
    for (const NamedColor& c : kColors)
        addColor(static_cast<TColor>(c.color), QString::fromUtf8(c.name));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 (no current item) and changes made inside SetSelected raise nothing.
        if (!m_setting && index >= 0)
            emit selectedChanged(Selected());
    });
}

TColor TColorBox::Selected() const
{
    const QVariant data = currentData();
    // With no current item the data is invalid and clBlack is returned.
    return data.isValid() ? static_cast<TColor>(data.toUInt()) : clBlack;
}

void TColorBox::SetSelected(TColor color)
{
    m_setting = true;
    int index = findData(static_cast<quint32>(color));
    if (index < 0) {
        // There is only ever one custom row: SetSelected(c1) inserts it at 0, shifting every table
        // entry down by one, and a later SetSelected(c2) overwrites its data and swatch instead of
        // adding a row.
        if (!hasCustomEntry()) {
            insertItem(0, QStringLiteral("benutzerdefiniert"));
            setItemData(0, true, kCustomRole);
        }
        setItemData(0, static_cast<quint32>(color));
        setItemIcon(0, swatch(color));
        index = 0;
    }
    // This emits currentIndexChanged synchronously, while m_setting is still true.
    setCurrentIndex(index);
    m_setting = false;
}

void TColorBox::addColor(TColor color, const QString& name)
{
    addItem(swatch(color), name, static_cast<quint32>(color));
}

QIcon TColorBox::swatch(TColor color) const
{
    QPixmap pixmap(16, 12);
    pixmap.fill(colorFromTColor(color, palette()));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

bool TColorBox::hasCustomEntry() const
{
    // The count check keeps an empty box from reading row 0.
    return count() > 0 && itemData(0, kCustomRole).toBool();
}

} // namespace vexedit
