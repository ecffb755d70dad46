// vexpad: the on-screen keyboard.
#include "automation/AutomationRegistration.h"
#include "automation/AutomationServer.h"
#include "automation/AutomationSwitches.h"
#include "common/ProgramLocale.h"
#include "keyboard/TMainForm.h"
#include "layout/LayoutTranslators.h"
#include "persistence/FileSizeLimitSignal.h"
#include "platform/Platform.h"
#include "vexpad/VexpadCommandLine.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
// Set by a termination signal: the start-up steps look at it between them, since a long first layout
// load runs before the event loop could read the pipe.
volatile std::sig_atomic_t g_terminationRequested = 0;

void onTerminationSignal(int)
{
    // Only async-signal-safe work here: the GUI thread releases the held keys when it reads the byte.
    const int savedErrno = errno;
    g_terminationRequested = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// SIGTERM, SIGINT and SIGHUP end the keyboard like closing it: no modifier stays pressed in the
// program it typed into.
bool catchTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Writing a file past the file-size limit (the options, the activation file) fails like a full disk
    // and is reported; the keyboard goes on.
    FailWritesPastFileSizeLimit();
    // Before the platform layer's thread starts: this sets environment variables for a moment.
    ProgramLocale::readGermanSystemLocale();
    // --help, --version, an unknown option and the server switches come first: they end here, without a
    // display (Qt's application would abort without one).
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    const VexpadCommandLine early = VexpadCommandLine::Parse(ProgramCommandLine::WithoutQtOptions(rawArguments));
    if (early.request() == VexpadCommandLine::Request::Help || early.request() == VexpadCommandLine::Request::Version) {
        const QString text = early.request() == VexpadCommandLine::Request::Help ? VexpadCommandLine::UsageText()
                                                                                 : VexpadCommandLine::VersionText();
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (early.request() == VexpadCommandLine::Request::UnknownOption) {
        std::fputs(qPrintable(early.UnknownOptionText()), stderr);
        return 2;
    }
    const AutomationSwitches& switches = early.switches();
    if (switches.RegServer || switches.UnRegServer) {
        QString error;
        const bool done = switches.UnRegServer
                              ? AutomationRegistration::unregisterServer(&error)
                              : AutomationRegistration::registerServer(AutomationRegistration::programPath(), &error);
        if (!done)
            std::fprintf(stderr, "vexpad: %s (%s)\n", AutomationRegistration::WriteErrorText, qPrintable(error));
        return done ? 0 : 1;
    }

    // Caught from the first moment: a signal that comes while the first layout loads must end the
    // program as soon as that step is over.
    const bool signalsCaught = catchTerminationSignals();
    // Our own X connection opens while Qt starts.
    startOpeningPlatformServices();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexpad"));
    ProgramLocale::installGermanTranslations();
    // Qt's raster painter splits a fill of many lines (the gradient groove of the start-up page's scroll
    // bar) over the global thread pool, one thread per 64 lines up to one per core; every such thread
    // leaves a malloc arena of its own behind (some 40 KB each, for the whole session). The keyboard's
    // fills are small: one helper thread does them.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Qt has taken its own options (-platform, -display, ...) out of the arguments by now: what is left
    // is ours. An option Qt takes only on some platforms (-geometry off X11) is refused here.
    const VexpadCommandLine commandLine = VexpadCommandLine::Parse(QCoreApplication::arguments().mid(1));
    if (commandLine.request() == VexpadCommandLine::Request::UnknownOption) {
        std::fputs(qPrintable(commandLine.UnknownOptionText()), stderr);
        return 2;
    }
    // No display name: Qt would append it to the keyboard window's title "Tastatur".
    QApplication::setQuitOnLastWindowClosed(false);

    PlatformServices platform = createPlatformServices();
    if (!platform.realDesktop) {
        std::fprintf(stderr,
                     "vexpad: Kein X11-Desktop gefunden (DISPLAY und die Qt-Plattform xcb werden gebraucht); "
                     "die Tasten werden nirgendwohin geschickt.\n");
    }
    // Before anything can press a key: a crash from here on leaves nothing held.
    QString watcherError;
    if (!platform.startEndWatcher(&watcherError))
        std::fprintf(stderr,
                     "vexpad: Ohne Wächter weiter (%s): endet die Tastatur durch einen Absturz, bleiben Tasten, "
                     "die sie gedrückt hält, gedrückt.\n",
                     qPrintable(watcherError));
    RegisterLayoutPropertyTranslators();

    const QStringList arguments = commandLine.switches().Arguments;
    const auto finish = [&platform](int result) {
        platform.keyInjector->releaseHeldKeys();
        UnRegisterLayoutPropertyTranslators();
        return result;
    };
    std::unique_ptr<TMainForm> mainForm;
    try {
        mainForm = std::make_unique<TMainForm>(platform, arguments);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexpad: %s\n", e.what());
        QMessageBox::critical(nullptr, QStringLiteral("Orvex"), QString::fromUtf8(e.what()));
        return 1;
    }

    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (signalsCaught) {
        signalNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, mainForm.get(), [&mainForm] {
            char byte;
            while (::read(g_signalPipe[0], &byte, 1) > 0) {
            }
            mainForm->close();
            // Closing quits the event loop, but a signal read before the loop runs would have its quit
            // lost; a queued quit is carried out by the loop whenever it starts.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        });
    }

    if (g_terminationRequested)
        return finish(0);
    mainForm->ReadOptions();
    if (g_terminationRequested) {
        mainForm.reset();
        return finish(0);
    }
    mainForm->ShowAtStart();

    // Registered at every start, so that the bus starts this vexpad for clients; a keyboard that cannot
    // write it serves all the same. Both wait for the file system and the bus, so they run from the event
    // loop, after the window's map request has gone out.
    std::unique_ptr<AutomationServer> automation;
    QTimer::singleShot(0, mainForm.get(), [&automation, &mainForm, startedByBus = commandLine.switches().StartedByBus] {
        QString automationError;
        if (!AutomationRegistration::registerServer(AutomationRegistration::programPath(), &automationError))
            std::fprintf(
                stderr, "vexpad: %s (%s)\n", AutomationRegistration::WriteErrorText, qPrintable(automationError));
        automation =
            std::make_unique<AutomationServer>(mainForm->ForAutomation(), startedByBus, QDBusConnection::sessionBus());
        if (!automation->Start(&automationError))
            std::fprintf(stderr, "vexpad: %s\n", qPrintable(automationError));
    });

    // Outside greeter mode the start-up page follows once the keyboard is up: building it (a text
    // browser and the page) would otherwise delay the keyboard's first picture.
    if (!mainForm->LogonMode()) {
        QTimer::singleShot(300, mainForm.get(), [form = mainForm.get()] {
            form->ShowStartUpInfo();
        });
    }
    const int result = QApplication::exec();
    automation.reset();
    mainForm.reset();
    return finish(result);
}
