/*
 * Shows the program's about window. Its widgets come from the generated form description; Loaded
 * then finds its labels and button by name and fills in the fixed German texts and the last-change
 * line. An event filter turns left clicks on the e-mail and URL labels into calls of OpenUrl,
 * which opens them with the desktop's handlers unless it is replaced. Loaded needs the widgets to
 * exist already, so the description must be read first.
 */
#include "layout/TAboutBox.h"
#include "ui_TAboutBox.h"

#include "layout/FormResources.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The long time format without its time zone: the about window shows the time of day only, and Qt's
// long formats end in the zone name ("HH:mm:ss t").
QString timeOfDayFormat(const QLocale& locale)
{
    // Quoted text is copied with its quotes, and only unquoted t letters are dropped: "HH:mm:ss t"
    // becomes "HH:mm:ss ", which is trimmed to "HH:mm:ss".
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    return result.trimmed();
}

template <class Widget>
Widget* component(QObject& form, const char* name)
{
    // A missing component is logged and returned as nil; Loaded checks each pointer before using
    // it.
    auto* w = form.findChild<Widget*>(QLatin1String(name));
    if (!w)
        qCWarning(lcForms) << "form" << form.metaObject()->className() << "has no component" << name;
    return w;
}

} // namespace

void ReadAboutBoxDescription(TMainResourceForm& form)
{
    // The Ui object is a temporary, but its widgets stay as children of the form, which is why
    // Loaded looks them up by name.
    Ui::TAboutBox().setupUi(&form);
}

TAboutBox::TAboutBox(QWidget* owner)
    : TMainResourceForm(owner)
    , OpenUrl([](const QUrl& url) {
        QDesktopServices::openUrl(url);
    })
{}

TAboutBox::~TAboutBox() = default;

QString TAboutBox::LastChangeText(const QString& programFile)
{
    const QFileInfo info(programFile);
    // A program file that is missing or has no valid time gives "unbekannt".
    const QDateTime changed = info.exists() ? info.lastModified() : QDateTime();
    if (!changed.isValid())
        return QStringLiteral("unbekannt");
    // German, as the sentence around it and as vexedit writes dates, in the form of the user's country
    // where German has one (the C locale of a bare session would give "4 Mar 2021").
    const QLocale user;
    // For example, an English-speaking user in Canada gets German with Canada's territory.
    const QLocale locale = user.language() == QLocale::German ? user : QLocale(QLocale::German, user.territory());
    return QStringLiteral("Letzte Änderung am : %1   um : %2")
        .arg(locale.toString(changed.date(), QLocale::ShortFormat),
             locale.toString(changed.time(), timeOfDayFormat(locale)));
}

void TAboutBox::Loaded()
{
    m_programIcon = component<QLabel>(*this, "ProgramIcon");
    m_productName = component<QLabel>(*this, "ProductName");
    m_version = component<QLabel>(*this, "Version");
    m_producerName = component<QLabel>(*this, "ProducerName");
    m_copyright = component<QLabel>(*this, "Copyright");
    m_comments = component<QLabel>(*this, "Comments");
    m_contactLabel = component<QLabel>(*this, "ContactLabel");
    m_eMailLabel = component<QLabel>(*this, "EMailLabel");
    m_urlLabel = component<QLabel>(*this, "URLLabel");
    m_lastChangesLabel = component<QLabel>(*this, "LastChangesLabel");
    m_okButton = component<QPushButton>(*this, "OKButton");

    if (m_okButton) {
        m_okButton->setText(QStringLiteral("OK"));
        connect(m_okButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    }
    if (m_contactLabel) {
        m_contactLabel->setText(QStringLiteral("Kontakt:"));
        // adjustSize fits the label to its new text.
        m_contactLabel->adjustSize();
    }
    // Both link labels report to eventFilter; a missing one is skipped.
    for (QLabel* link : {m_eMailLabel, m_urlLabel}) {
        if (link)
            link->installEventFilter(this);
    }
    setWindowTitle(QStringLiteral("Informationen"));
    if (m_lastChangesLabel)
        m_lastChangesLabel->setText(LastChangeText(QCoreApplication::applicationFilePath()));
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        // A click is a left press released over the label, as for any control.
        if (label && mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            if (label == m_eMailLabel)
                EMailLabelClick();
            else if (label == m_urlLabel)
                URLLabelClick();
        }
    }
    // The event is always passed on, so the labels still get their release as if nothing watched
    // them.
    return TMainResourceForm::eventFilter(watched, event);
}

void TAboutBox::OKButtonClick()
{
    accept();
}

void TAboutBox::EMailLabelClick()
{
    if (m_eMailLabel && OpenUrl)
        OpenUrl(QUrl(QStringLiteral("mailto:") + m_eMailLabel->text()));
}

void TAboutBox::URLLabelClick()
{
    if (m_urlLabel && OpenUrl)
        OpenUrl(QUrl::fromUserInput(m_urlLabel->text()));
}
