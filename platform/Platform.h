#pragma once

#include "platform/ApplicationBar.h"
#include "platform/ControlText.h"
#include "platform/DocumentOpener.h"
#include "platform/KeyInjector.h"
#include "platform/KeyMap.h"
#include "platform/KeyMessageSender.h"
#include "platform/PointerButtons.h"
#include "platform/ProcessStarter.h"
#include "platform/SoundPlayer.h"
#include "platform/SpeechVoice.h"
#include "platform/WindowSystem.h"

#include <QString>

#include <functional>
#include <memory>

// The desktop facilities of one program run. The members may be used and destroyed independently.
struct PlatformServices
{
    // The live keymap (the fixed US one with the fakes): handed to the key delivery and to the layout
    // whose keys' virtual keys follow it.
    std::unique_ptr<KeyMap> keyMap;
    std::unique_ptr<KeyInjector> keyInjector;
    std::unique_ptr<WindowSystem> windowSystem;
    std::unique_ptr<KeyMessageSender> keyMessageSender;
    std::unique_ptr<ControlText> controlText;
    std::unique_ptr<ApplicationBar> applicationBar;
    std::unique_ptr<PointerButtons> pointerButtons;
    std::unique_ptr<ProcessStarter> processStarter;
    // Starts executables through processStarter, which it must not outlive (declared after it, so
    // destroyed before it).
    std::unique_ptr<DocumentOpener> documentOpener;
    // Sound and speech are made only when first switched on: they cost start-up time (audio server,
    // speech engine) that a keyboard without them should not pay.
    std::function<std::unique_ptr<SoundPlayer>()> makeSoundPlayer;
    std::function<std::unique_ptr<SpeechVoice>()> makeSpeechVoice;
    // Starts the keyboard's watcher program, found from the program's own folder (installed:
    // <libexecdir>/orvex/vexpad-watcher; in the build beside the program). When this keyboard ends without
    // its own clean-up (a crash, SIGKILL, an abort), the watcher releases the keys it held down and
    // restores the spare keycodes it had mapped, those that programs may still read keystrokes on once
    // they have read them (platform/README.md, "The keyboard's watcher"). Call it once, on the GUI thread
    // (the watcher is reaped from the event loop). False with the reason when it did not start; the fakes
    // leave nothing behind and answer true.
    std::function<bool(QString* error)> startEndWatcher;
    // True for the X11 set, false for the fakes.
    bool realDesktop = false;
};

enum class PlatformChoice
{
    // The X11 set when the program runs on X11 (Qt's xcb platform, or no GUI application and a
    // DISPLAY), else the fakes.
    Automatic,
    Fake,
};

// Creates the facilities; call it after the QGuiApplication exists (the X11 set uses a timer). Cheap: no
// accessibility bus work happens here.
PlatformServices createPlatformServices(PlatformChoice choice = PlatformChoice::Automatic);

// Starts opening the X11 connection of the X11 set on a thread of its own, so that it overlaps the
// start of the Qt application (a connection and the keyboard extension cost a few round trips). Call
// it first thing in main(), before the QGuiApplication exists; createPlatformServices() takes the
// connection, or opens one itself when none was started. Does nothing without a DISPLAY or when Qt
// is told to use another platform.
void startOpeningPlatformServices();
