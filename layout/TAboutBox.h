#pragma once

#include "layout/TMainResourceForm.h"

#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

// The about window of both programs, built from its form description (TAboutBox.ui). TKwAboutDialog
// fills the texts and the picture and shows it modally; the window itself sets the last-change line and
// its fixed captions when it has been read. The mail and web labels open their address with the
// desktop's default program.
class TAboutBox : public TMainResourceForm
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* owner = nullptr);
    ~TAboutBox() override;

    // Components, found once the form was read; nil before.
    QLabel* ProgramIcon() const
    {
        return m_programIcon;
    }
    QLabel* ProductName() const
    {
        return m_productName;
    }
    QLabel* Version() const
    {
        return m_version;
    }
    QLabel* ProducerName() const
    {
        return m_producerName;
    }
    QLabel* Copyright() const
    {
        return m_copyright;
    }
    QLabel* Comments() const
    {
        return m_comments;
    }
    QLabel* ContactLabel() const
    {
        return m_contactLabel;
    }
    QLabel* EMailLabel() const
    {
        return m_eMailLabel;
    }
    QLabel* URLLabel() const
    {
        return m_urlLabel;
    }
    QLabel* LastChangesLabel() const
    {
        return m_lastChangesLabel;
    }
    QPushButton* OKButton() const
    {
        return m_okButton;
    }

    // Hands an address to the desktop (xdg-open through QDesktopServices by default). Replaceable so
    // that tests see the address instead of starting a mail program or browser. Whether the desktop
    // could open it is not examined: without a mail program or browser a click simply does nothing.
    std::function<void(const QUrl& url)> OpenUrl;

    // The last-change line for a program file: "Letzte Änderung am : <date>   um : <time>" with the
    // date in the short date format and the time of day (hours, minutes, seconds) in the long time
    // format of the default locale in German (the locale itself when it is a German one, else German
    // for its country, else for Germany: "04.03.21", "05:06:07"); "unbekannt" when the file's time stamp
    // cannot be read.
    static QString LastChangeText(const QString& programFile);

public Q_SLOTS:
    void OKButtonClick();
    // Opens "mailto:" followed by the mail label's text.
    void EMailLabelClick();
    // Opens the web label's text; an address without a scheme ("www.example.org") is taken as a web
    // address, as the desktop shell does.
    void URLLabelClick();

protected:
    void Loaded() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_programIcon = nullptr;
    QLabel* m_productName = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_producerName = nullptr;
    QLabel* m_copyright = nullptr;
    QLabel* m_comments = nullptr;
    QLabel* m_contactLabel = nullptr;
    QLabel* m_eMailLabel = nullptr;
    QLabel* m_urlLabel = nullptr;
    QLabel* m_lastChangesLabel = nullptr;
    QPushButton* m_okButton = nullptr;
};

// The form description of TAboutBox (for the registry of FormResources.cpp).
void ReadAboutBoxDescription(TMainResourceForm& form);
