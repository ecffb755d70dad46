#include "platform/Platform.h"

#include "platform/FixedUsKeyMap.h"
#include "platform/KeyMap.h"
#include "platform/PlatformLog.h"
#include "platform/dbus/ControlTextAtspi.h"
#include "platform/fake/ApplicationBarFake.h"
#include "platform/fake/ControlTextFake.h"
#include "platform/fake/DocumentOpenerFake.h"
#include "platform/fake/KeyInjectorFake.h"
#include "platform/fake/KeyMessageSenderFake.h"
#include "platform/fake/PointerButtonsFake.h"
#include "platform/fake/ProcessStarterFake.h"
#include "platform/fake/SoundPlayerFake.h"
#include "platform/fake/SpeechVoiceFake.h"
#include "platform/fake/WindowSystemFake.h"
#include "platform/media/MediaModule.h"
#include "platform/posix/DocumentOpenerXdg.h"
#include "platform/posix/KeyboardWatcherProcess.h"
#include "platform/posix/ProcessStarterPosix.h"
#include "platform/x11/ApplicationBarX11.h"
#include "platform/x11/KeyInjectorX11.h"
#include "platform/x11/KeyMapX11.h"
#include "platform/x11/KeyMessageSenderX11.h"
#include "platform/x11/PointerButtonsX11.h"
#include "platform/x11/WindowSystemX11.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Session.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <future>

namespace {

PlatformServices createFakes()
{
    PlatformServices services;
    services.keyMap = std::make_unique<FixedUsKeyMap>();
    services.keyInjector = std::make_unique<KeyInjectorFake>();
    services.windowSystem = std::make_unique<WindowSystemFake>();
    services.keyMessageSender = std::make_unique<KeyMessageSenderFake>();
    services.controlText = std::make_unique<ControlTextFake>();
    services.applicationBar = std::make_unique<ApplicationBarFake>();
    services.pointerButtons = std::make_unique<PointerButtonsFake>();
    services.processStarter = std::make_unique<ProcessStarterFake>();
    services.documentOpener = std::make_unique<DocumentOpenerFake>();
    services.makeSoundPlayer = [] {
        return std::make_unique<SoundPlayerFake>();
    };
    services.makeSpeechVoice = [] {
        return std::make_unique<SpeechVoiceFake>();
    };
    services.startEndWatcher = [](QString*) {
        return true;
    };
    return services;
}

std::future<std::shared_ptr<X11Session>>& pendingSession()
{
    static std::future<std::shared_ptr<X11Session>> session;
    return session;
}

bool runsOnX11()
{
    if (qGuiApp)
        return QGuiApplication::platformName() == QLatin1String("xcb");
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace

void startOpeningPlatformServices()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || pendingSession().valid())
        return;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return;
    pendingSession() = std::async(std::launch::async, [] {
        return X11Session::open();
    });
}

PlatformServices createPlatformServices(PlatformChoice choice)
{
    // A connection started early and not wanted after all is closed here.
    std::shared_ptr<X11Session> session = pendingSession().valid() ? pendingSession().get() : nullptr;
    if (choice == PlatformChoice::Fake || !runsOnX11())
        return createFakes();
    if (session)
        X11Session::reclaimErrorHandler();
    else
        session = X11Session::open();
    if (!session) {
        qCWarning(lcPlatform) << "no X display; keys go nowhere";
        return createFakes();
    }
    auto keyboard = std::make_shared<X11Keyboard>(session);

    PlatformServices services;
    services.realDesktop = true;
    services.keyMap = std::make_unique<KeyMapX11>(keyboard);
    services.keyInjector = std::make_unique<KeyInjectorX11>(keyboard);
    services.windowSystem = std::make_unique<WindowSystemX11>(session);
    services.keyMessageSender = std::make_unique<KeyMessageSenderX11>(keyboard);
    services.applicationBar = std::make_unique<ApplicationBarX11>(session);
    services.pointerButtons = std::make_unique<PointerButtonsX11>(session);
    services.processStarter = std::make_unique<ProcessStarterPosix>();
    services.documentOpener = std::make_unique<DocumentOpenerXdg>(*services.processStarter);
    // Loaded with the first of them, from the program's own folders.
    services.makeSoundPlayer = [] {
        return MediaModule::ofProgram().makeSoundPlayer();
    };
    services.makeSpeechVoice = [] {
        return MediaModule::ofProgram().makeSpeechVoice();
    };
    // Weak: the services' members may go in any order, and the watcher goes with the keyboard.
    services.startEndWatcher = [weak = std::weak_ptr<X11Keyboard>(keyboard)](QString* error) {
        const std::shared_ptr<X11Keyboard> keyboard = weak.lock();
        if (!keyboard) {
            *error = QStringLiteral("die Tastatur ist schon beendet");
            return false;
        }
        return keyboard->startWatcher(KeyboardWatcherProcess::candidates(QCoreApplication::applicationDirPath()),
                                      error);
    };
    auto windows = std::make_shared<WindowSystemX11>(session);
    services.controlText = std::make_unique<ControlTextAtspi>([windows](WindowHandle window) {
        return windows->windowInfo(window).processId;
    });
    return services;
}
