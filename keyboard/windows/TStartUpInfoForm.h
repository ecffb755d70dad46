#pragma once

#include <QWidget>

class QCheckBox;
class QTextBrowser;

// "erster Start": the start-up page the program ships (oxstartupinfo.html), shown at every
// start outside greeter mode. It never takes the focus from the program being typed into; links open
// in the desktop's browser. Closing only hides it and notes "ShowStartUpInfo" in the user's options.
class TStartUpInfoForm : public QWidget
{
    Q_OBJECT

public:
    explicit TStartUpInfoForm(QWidget* parent = nullptr);

    // Shows the window with the page, or, when the page is missing, with a message naming the path
    // looked for (also written to stderr).
    void ShowInfo();

    // The page among the program's data files.
    static QString PagePath();
    // The page ShowInfo shows; PagePath() unless set.
    QString pagePath;

    QTextBrowser* MainWebBrowser() const
    {
        return m_browser;
    }
    QCheckBox* StartUpInfoAtNextStart() const
    {
        return m_atNextStart;
    }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTextBrowser* m_browser = nullptr;
    QCheckBox* m_atNextStart = nullptr;
};
