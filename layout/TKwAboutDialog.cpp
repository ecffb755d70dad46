/*
 * Holds the about texts and a copy of the picture, and puts them into the about window each time
 * it is shown. The window is built once in the constructor; if that fails it stays null, and
 * Execute and Open return without showing anything. Both showing paths go through prepareWindow,
 * which fills the labels and centres the window on the primary screen; they differ only in exec
 * versus open.
 */
#include "layout/TKwAboutDialog.h"

#include "layout/FormResources.h"
#include "layout/TAboutBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

TKwAboutDialog::TKwAboutDialog(QObject* owner)
    : QObject(owner)
    , m_picture(std::make_unique<TBitmap>())
{
    try {
        // A failure is only logged: the dialog object stays usable, just without a window.
        CreateResourceForm(m_aboutBox, nullptr, true);
    } catch (const EOrvexError& e) {
        qCWarning(lcForms).noquote() << "about window not available:" << QString::fromUtf8(e.what());
    }
}

TKwAboutDialog::~TKwAboutDialog() = default;

void TKwAboutDialog::SetPicture(const TBitmap& picture)
{
    m_picture = picture.Clone();
}

void TKwAboutDialog::fillWindow()
{
    TAboutBox& box = *m_aboutBox;
    // Pairs each label with the property it shows; a label the form does not provide is null and
    // is skipped below.
    const std::pair<QLabel*, const QString*> texts[] = {
        {box.ProductName(), &ProductName},
        {box.ProducerName(), &ProducerName},
        {box.Version(), &Version},
        {box.Copyright(), &Copyright},
        {box.Comments(), &Comments},
        {box.EMailLabel(), &EMail},
        {box.URLLabel(), &URL},
    };
    for (const auto& [label, text] : texts) {
        if (label)
            label->setText(*text);
    }
    // "Kontakt:" introduces the addresses: without any it would stand before nothing.
    if (QLabel* contact = box.ContactLabel())
        contact->setVisible(!EMail.isEmpty() || !URL.isEmpty());
    // The link labels size themselves to their text, so that only a click on the address opens it.
    for (QLabel* link : {box.EMailLabel(), box.URLLabel()}) {
        if (link)
            link->adjustSize();
    }
    // An empty picture sets a null pixmap, so an earlier picture does not stay on screen.
    if (QLabel* icon = box.ProgramIcon())
        icon->setPixmap(m_picture->Empty() ? QPixmap() : QPixmap::fromImage(shownPicture()));
}

QImage TKwAboutDialog::shownPicture() const
{
    const QImage& image = m_picture->Image();
    // Without transparency, or without a picture, the decoded image is shown as it is.
    if (!PicTransparent || image.isNull())
        return image;
    // A transparent picture leaves out every pixel of the colour of its bottom-left pixel.
    QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = shown.pixel(0, shown.height() - 1);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            // The comparison includes alpha, so a pixel is cleared only when colour and alpha both
            // equal the key pixel's.
            if (line[x] == key)
                line[x] = 0;
        }
    }
    return shown;
}

void TKwAboutDialog::Execute()
{
    if (!m_aboutBox)
        return;
    prepareWindow();
    m_aboutBox->exec();
}

void TKwAboutDialog::Open()
{
    if (!m_aboutBox)
        return;
    prepareWindow();
    m_aboutBox->open();
}

void TKwAboutDialog::prepareWindow()
{
    fillWindow();
    // Centring uses the frame geometry, so the title bar counts; with no primary screen the window
    // keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_aboutBox->frameGeometry();
        frame.moveCenter(screen->geometry().center());
        m_aboutBox->move(frame.topLeft());
    }
}
