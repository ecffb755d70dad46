// orvex-keytarget: a window with a plain text edit that records what it receives, for end-to-end
// tests of the key delivery.
//
// Command line:
//   orvex-keytarget --log <file> [--text <file>] [--title <window title>] [--busy <ms>]
//
// --log   Appends one JSON object per line, flushed at once (read it while the program runs):
//           {"event":"ready","window":<X window id>,"pid":<pid>}        once the window is shown
//           {"event":"press"|"release","keycode":<X keycode>,"keysym":<X keysym>,"state":<X modifier
//            state>,"text":"<Qt's text>","autorepeat":<bool>,"synthetic":<bool>}
//                                            every key event the text edit receives; synthetic is true
//                                            for events sent with XSendEvent
//           {"event":"activate"|"deactivate"}   the window became active or lost that
// --text  Rewritten (atomically) with the edit's whole text, UTF-8, at start and after every change.
// --title The window title (default "orvex-keytarget").
// --busy  Blocks the event loop that long after each key press the edit handles, as a busy program's
//         often is. Qt answers a _NET_WM_PING in turn with the events before it, so the program is one
//         that can be asked whether it has read its keys, and is behind.
//
// The text edit has the focus from the start and exposes its text over AT-SPI: the accessibility
// bridge is switched on here, so a session bus with org.a11y.Bus (at-spi2-core) is all it needs.

#include "KeyTargetWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QWindow>

int main(int argc, char** argv)
{
    // Qt reads this when the application starts; without it the bridge waits for a screen reader.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvex-keytarget"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption logOption(
        QStringLiteral("log"), QStringLiteral("Key event log (JSON lines)."), QStringLiteral("file"));
    const QCommandLineOption textOption(
        QStringLiteral("text"), QStringLiteral("File with the current text."), QStringLiteral("file"));
    const QCommandLineOption titleOption(
        QStringLiteral("title"), QStringLiteral("Window title."), QStringLiteral("title"));
    const QCommandLineOption busyOption(QStringLiteral("busy"),
                                        QStringLiteral("Milliseconds to block after each key press."),
                                        QStringLiteral("ms"),
                                        QStringLiteral("0"));
    parser.addOptions({logOption, textOption, titleOption, busyOption});
    parser.process(app);
    if (!parser.isSet(logOption)) {
        qWarning("orvex-keytarget: --log <file> is required");
        return 2;
    }
    bool busyIsNumber = false;
    const int busyMs = parser.value(busyOption).toInt(&busyIsNumber);
    if (!busyIsNumber || busyMs < 0) {
        qWarning("orvex-keytarget: --busy takes milliseconds, not \"%s\"", qPrintable(parser.value(busyOption)));
        return 2;
    }

    KeyTargetWindow window(parser.value(logOption), parser.value(textOption), busyMs);
    if (!window.isLogOpen())
        return 1;
    window.setWindowTitle(parser.isSet(titleOption) ? parser.value(titleOption) : QStringLiteral("orvex-keytarget"));
    window.show();
    window.activateWindow();
    // "ready" once the window is on screen, so that a test may send it events from then on.
    QTimer readyPoll;
    QObject::connect(&readyPoll, &QTimer::timeout, &window, [&] {
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            readyPoll.stop();
            window.logReady();
        }
    });
    readyPoll.start(10);
    return app.exec();
}
