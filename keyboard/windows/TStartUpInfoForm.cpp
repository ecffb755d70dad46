/*
 * Shows the shipped start-up page in a text browser above a 27-pixel panel holding one check box.
 * ShowInfo centres the window on the primary screen, shows it, fixes the box at checked and
 * disabled, then loads the page from pagePath or PagePath(), or puts an error text in the browser
 * when no file is there. closeEvent writes the box's state to the keyboard options, logs a failed
 * write and lets the window close.
 */
#include "keyboard/windows/TStartUpInfoForm.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/windows/NoFocusWindow.h"
#include "platform/ShippedFiles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

TStartUpInfoForm::TStartUpInfoForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startUpInfoForm"));
    setWindowRole(QStringLiteral("frmStartUpInfo"));
    setWindowTitle(tr("erster Start"));
    // A tool window on top of the keyboard, with a frame to close it by, that never takes the focus: the
    // page is read and scrolled with the mouse.
    NoFocusWindow::prepare(*this, Qt::Tool | Qt::WindowStaysOnTopHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    setFont(tahoma);
    resize(500, 400);

    auto* layout = new QVBoxLayout(this);
    // No margins or spacing, so the browser and the panel fill the window edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("MainWebBrowser"));
    m_browser->setOpenExternalLinks(true);
    // Stretch 1 gives the browser all the height that the fixed 27-pixel panel leaves.
    layout->addWidget(m_browser, 1);

    auto* bottomPanel = new QFrame(this);
    bottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    bottomPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bottomPanel->setFixedHeight(27);
    auto* bottomLayout = new QHBoxLayout(bottomPanel);
    bottomLayout->setContentsMargins(6, 0, 6, 0);
    m_atNextStart = new QCheckBox(tr("Dieses Fenster beim nächsten Start anzeigen."), bottomPanel);
    m_atNextStart->setObjectName(QStringLiteral("StartUpInfoAtNextStart"));
    bottomLayout->addWidget(m_atNextStart);
    layout->addWidget(bottomPanel);
}

QString TStartUpInfoForm::PagePath()
{
    return ShippedFiles::dataPath(QStringLiteral("oxstartupinfo.html"));
}

void TStartUpInfoForm::ShowInfo()
{
    // Without a primary screen the window keeps its current position and is still shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(screen->geometry().center());
        move(r.topLeft());
    }
    show();
    // The user cannot change it: the window comes at every start.
    m_atNextStart->setChecked(true);
    m_atNextStart->setEnabled(false);
    // An empty pagePath falls back to the page among the data files.
    const QString path = pagePath.isEmpty() ? PagePath() : pagePath;
    // A directory fails this test just as a missing path does, and the browser then shows the
    // message instead of a page.
    if (!QFileInfo(path).isFile()) {
        const QString message = tr("Die StartUp-Info wurde nicht gefunden. <%1>").arg(path);
        std::fprintf(stderr, "vexpad: %s\n", qPrintable(message));
        m_browser->setPlainText(message);
        return;
    }
    // Loading by file URL lets the page's relative links and images resolve against the page's own
    // folder.
    m_browser->setSource(QUrl::fromLocalFile(path));
}

void TStartUpInfoForm::closeEvent(QCloseEvent* event)
{
    QString error;
    // If the window closes before ShowInfo has run, the box is still unchecked and false is
    // written.
    if (!KeyboardOptions::writeShowStartUpInfo(m_atNextStart->isChecked(), &error))
        qCWarning(lcKeyboard).noquote() << error;
    // Closing only hides the window.
    event->accept();
}
