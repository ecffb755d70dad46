// vexpad: the on-screen keyboard.
#include "keyboard/TMainForm.h"
#include "layout/LayoutTranslators.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    // Only async-signal-safe work here: the GUI thread releases the held keys when it reads the byte.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexpad"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvex"));
    QApplication::setQuitOnLastWindowClosed(false);

    PlatformServices platform = createPlatformServices();
    RegisterLayoutPropertyTranslators();

    // SIGTERM and SIGINT end the keyboard like closing it: no modifier stays pressed in the target.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    std::unique_ptr<TMainForm> mainForm;
    try {
        mainForm = std::make_unique<TMainForm>(platform, arguments);
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Orvex"), QString::fromUtf8(e.what()));
        return 1;
    }

    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, mainForm.get(), [&mainForm] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        mainForm->close();
    });

    mainForm->ReadOptions();
    mainForm->ArrangeSideButtons();
    // Small mode at start-up needs the small windows, which this keyboard does not have yet: the
    // keyboard window is shown instead.
    mainForm->show();
    mainForm->Timer1().start();
    QCoreApplication::processEvents();
    const int result = QApplication::exec();
    mainForm.reset();
    platform.keyInjector->releaseHeldKeys();
    UnRegisterLayoutPropertyTranslators();
    return result;
}
