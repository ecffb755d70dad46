#include "editor/inspector/TKeyInspectorForm.h"

#include "layout/BuiltinPictures.h"
#include "layout/ColorConversion.h"
#include "layout/LetterPanel.h"
#include "layout/PanelKeyControls.h"
#include "layout/TImageList.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/UniCodeTools.h"
#include "propertygrid/TPropertyGrid.h"
#include "propertygrid/TPropertyRefreshEvent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <exception>

namespace vexedit {

namespace {

// The grid's four glyphs, in the order it takes them: open and close of a detail button, checked and
// unchecked of a Boolean editor.
// Drawn once and shared: the grid's controls keep referring to the list.
const TImageList& inspectorImages()
{
    static const std::unique_ptr<TImageList> shared = [] {
        auto list = std::make_unique<TImageList>(16, 16);
        const auto glyph = [](auto draw) {
            QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setPen(QPen(Qt::black, 1));
            draw(p);
            return image;
        };
        const auto box = [](QPainter& p) {
            p.fillRect(3, 3, 10, 10, Qt::white);
            p.drawRect(3, 3, 10, 10);
        };
        list->Add(glyph([&](QPainter& p) {
            box(p);
            p.drawLine(5, 8, 11, 8);
            p.drawLine(8, 5, 8, 11);
        }));
        list->Add(glyph([&](QPainter& p) {
            box(p);
            p.drawLine(5, 8, 11, 8);
        }));
        list->Add(glyph([&](QPainter& p) {
            box(p);
            p.setPen(QPen(Qt::black, 2));
            p.drawPolyline(QPolygon({QPoint(5, 8), QPoint(7, 11), QPoint(11, 5)}));
        }));
        list->Add(glyph(box));
        return list;
    }();
    return *shared;
}

constexpr TColor clScrollBar = static_cast<TColor>(0xFF000000u);

bool isUnicodeType(TLetterType type)
{
    return type == ltUniCodeKey || type == ltMultipleUniCodeKeys;
}

bool isCharacterType(TLetterType type)
{
    return type == ltSimpleKey || type == ltMultipleSimpleKeys || isUnicodeType(type);
}

} // namespace

TKeyInspectorForm::TKeyInspectorForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_rebuildProperties{QStringLiteral("widthscale"),
                          QStringLiteral("lettertype"),
                          QStringLiteral("color"),
                          QStringLiteral("lettercolor"),
                          QStringLiteral("letterfontname"),
                          QStringLiteral("letterfontsize"),
                          QStringLiteral("letterfontstyle"),
                          QStringLiteral("internalglyphindex"),
                          QStringLiteral("internalglyphsize")}
{
    setObjectName(QStringLiteral("KeyInspectorForm"));
    setWindowTitle(QStringLiteral("Tasten-Inspektor"));
    setGeometry(5, 13, DefaultWidth, 480);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral("Tasten-Eigenschaften"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    QFont groupFont = group->font();
    groupFont.setPixelSize(16);
    group->setFont(groupFont);
    outer->addWidget(group);

    auto* inner = new QVBoxLayout(group);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->setSpacing(0);
    auto* coolBar = new QWidget(group);
    coolBar->setObjectName(QStringLiteral("CoolBar2"));
    coolBar->setFixedHeight(34);
    inner->addWidget(coolBar);

    m_grid = new TPropertyGrid(group);
    m_grid->setObjectName(QStringLiteral("KeyInspector"));
    // The group box's 16-pixel font is for its caption: the grid and the message take the window's,
    // set as a font of their own (one that resolves nothing would let them inherit the caption's).
    QFont contentFont = font();
    contentFont.setResolveMask(QFont::AllPropertiesResolved);
    m_grid->setFont(contentFont);
    m_grid->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, colorFromTColor(clScrollBar, palette));
    m_grid->setPalette(palette);
    m_grid->Types = {
        tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkWChar, tkLString, tkWString, tkInt64};
    m_grid->DefaultColor = clGreen;
    m_grid->ReadOnlyColor = clRed;
    m_grid->Images = &inspectorImages();
    m_grid->ShowHints = true;
    m_grid->SubPolity = spNewLines;
    m_grid->OnPropertyValueChanged = [this](TKwProperty* sender, TPropertyChangeKind kind) {
        propertyValueChanged(sender, kind);
    };
    m_grid->OnInputRefused = [this](QObject*, const QString& message) {
        report(message);
    };
    // Values the panel cannot show a key or a layout with are refused: a key 0 or fewer units wide
    // vanishes (and one below 0 hides its neighbours), a very wide one squeezes its row into itself, a
    // picture index is one of the built-in pictures or -1, margins stay within what the options page
    // offers.
    m_grid->SetValueRange(QStringLiteral("WidthScale"), 1, MaxWidthScale);
    m_grid->SetValueRange(QStringLiteral("InternalGlyphIndex"), -1, BuiltinPictureCount() - 1);
    for (const char* margin : {"MarginLeft", "MarginTop", "MarginWidth", "MarginHeight"})
        m_grid->SetValueRange(QString::fromLatin1(margin), 0, 10000);
    // Both columns share the grid's width, whatever changes it: the window's size, or the vertical
    // scroll bar coming or going.
    m_grid->viewport()->installEventFilter(this);
    inner->addWidget(m_grid, 1);

    m_messageLabel = new QLabel(group);
    m_messageLabel->setObjectName(QStringLiteral("MessageLabel"));
    m_messageLabel->setFont(contentFont);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setStyleSheet(QStringLiteral("color: #C00000"));
    m_messageLabel->hide();
    inner->addWidget(m_messageLabel);
}

TKeyInspectorForm::~TKeyInspectorForm() = default;

void TKeyInspectorForm::SetLetterPanel(TLetterPanel* panel)
{
    if (m_panel == panel)
        return;
    disconnect(m_builtConnection);
    m_panel = panel;
    if (panel)
        m_builtConnection =
            connect(panel, &TLetterPanel::letterButtonsBuilt, this, &TKeyInspectorForm::markActiveLetter);
}

TLetterPanel* TKeyInspectorForm::LetterPanel() const
{
    return m_panel;
}

void TKeyInspectorForm::ShowObject(TObject* object)
{
    if (object != m_grid->InspectedObject) {
        // Text still typed for the object shown goes into it before the rows go over to the next one,
        // whether or not its edit has the focus to lose; that key is being left (markActiveLetter).
        const QScopedValueRollback leaving(m_leavingObject, true);
        m_grid->ApplyPendingInput();
    }
    setEnabled(false);
    if (object && object == m_grid->InspectedObject) {
        m_grid->RefreshValues();
    } else {
        m_grid->SetObject(object);
        if (!object) {
            // Nothing shown: a single empty cell.
            m_grid->SetColCount(0);
            m_grid->SetRowCount(0);
        }
        fitColumns();
    }
    setEnabled(true);
}

void TKeyInspectorForm::fitColumns()
{
    const int half = m_grid->viewport()->width() / 2;
    for (int col = 0; col < m_grid->ColCount(); ++col)
        m_grid->SetColWidth(col, half);
    m_grid->PlaceControls();
}

void TKeyInspectorForm::ApplyPendingInput()
{
    m_grid->ApplyPendingInput();
}

void TKeyInspectorForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Closed or hidden while an edit holds typed text: the window keeps its object, the text goes in.
    m_grid->ApplyPendingInput();
}

bool TKeyInspectorForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

TLetterModel* TKeyInspectorForm::ActiveLetter() const
{
    return dynamic_cast<TLetterModel*>(m_grid->InspectedObject);
}

QString TKeyInspectorForm::LastMessage() const
{
    return m_messageLabel->isHidden() ? QString() : m_messageLabel->text();
}

void TKeyInspectorForm::RefreshValues()
{
    if (m_inEdit)
        QCoreApplication::postEvent(m_grid, new TPropertyRefreshEvent);
    else
        m_grid->RefreshValues();
}

void TKeyInspectorForm::propertyValueChanged(TKwProperty* sender, TPropertyChangeKind)
{
    // This runs inside an editor control's event handler: nothing may leave it by exception.
    const QScopedValueRollback inEdit(m_inEdit, true);
    try {
        m_messageLabel->hide();
        m_messageLabel->clear();
        // Read before anything else: a rebuild may free the sender. The object written is the sender's,
        // whatever the grid is about to show.
        const QString name = sender->GetPropertyName();
        TObject* written = sender->Instance;
        if (auto* key = dynamic_cast<TLetterModel*>(written))
            letterChanged(*key, name);
        else if (dynamic_cast<TLetterLineModel*>(written))
            layoutChanged();
    } catch (const std::exception& e) {
        report(QString::fromStdString(e.what()));
    }
}

void TKeyInspectorForm::letterChanged(TLetterModel& key, const QString& propertyName)
{
    const QString name = propertyName.toLower();
    // A built-in picture is rendered into the key's bitmap when the key is built; without a picture
    // index that bitmap would still be drawn and saved.
    if (name == QLatin1String("internalglyphindex") && key.InternalGlyphIndex < 0)
        key.SetLetterGlyph(nullptr);
    if (m_panel) {
        if (m_rebuildProperties.contains(name))
            m_panel->RebuildLetterButtons(); // marks the active key again (letterButtonsBuilt)
        else
            m_panel->Update();
        emit edited();
    }
    checkNotation(key, propertyName);
}

void TKeyInspectorForm::layoutChanged()
{
    if (!m_panel)
        return;
    // The panel keeps its own copy of the layout's options, which it draws with and saves.
    m_panel->takeOptionsFrom(*m_panel->LetterLineModel());
    m_panel->RebuildLetterButtons();
    emit edited();
}

void TKeyInspectorForm::checkNotation(const TLetterModel& key, const QString& propertyName) const
{
    const QString name = propertyName.toLower();
    const bool text = name.endsWith(QLatin1String("caption")) || name.endsWith(QLatin1String("value"));
    if (!text)
        return;
    // Unicode keys hold every caption and value as notation; on a Unicode layout the other keys'
    // captions are notation too.
    const bool notation =
        isUnicodeType(key.LetterType)
        || (name == QLatin1String("caption") && m_panel && m_panel->UniCode && !isCharacterType(key.LetterType));
    if (!notation)
        return;
    const AnsiString value = GetStrPropValue(&key, GetPropInfoByName(&key, propertyName.toStdString()));
    UnicodeNotationToWideString(value); // raises EConvertError with the message for the user
}

void TKeyInspectorForm::markActiveLetter()
{
    // The key being left keeps no frame: the editor has marked its next active key already.
    if (m_panel && !m_leavingObject)
        m_panel->KeyControls().MarkLetter(ActiveLetter(), true);
}

void TKeyInspectorForm::report(const QString& message)
{
    m_messageLabel->setText(message);
    m_messageLabel->show();
    emit inputRefused(message);
}

} // namespace vexedit
