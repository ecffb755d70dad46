// orvex-spare-key-holder CODEPOINT [watched]: a keyboard that maps the character (hexadecimal code point)
// on a spare keycode, says "ready" and then waits for its standard input to close. It runs no event loop,
// so it never restores the key by itself: a test kills it to leave the key behind the way a killed vexpad
// would. No application object either: the platform layer then goes by DISPLAY.
//
// With "watched" it is a keyboard killed in the middle of its keys instead: it starts the keyboard's
// watcher (vexpad-watcher beside this program, where the test puts a copy of both), then presses Shift
// and Control and releases neither before it says "ready".
#include "platform/KeyInjector.h"
#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 3 && std::strcmp(argv[2], "watched") == 0))
        return 2;
    const bool watched = argc == 3;
    const auto character = static_cast<char32_t>(std::strtoul(argv[1], nullptr, 16));
    PlatformServices services = createPlatformServices();
    if (!services.realDesktop)
        return 1;
    // The watcher is found from the program's folder, which only an application object knows. Made only
    // now: the platform layer takes one for a GUI application and asks it for its platform.
    std::unique_ptr<QCoreApplication> application;
    if (watched)
        application = std::make_unique<QCoreApplication>(argc, argv);
    if (watched) {
        QString error;
        if (!services.startEndWatcher(&error)) {
            std::fprintf(stderr, "orvex-spare-key-holder: %s\n", qPrintable(error));
            return 3;
        }
    }
    if (services.keyInjector->prepareCharacter(character) <= 0)
        return 1;
    if (watched) {
        services.keyInjector->sendKeyEvent(VirtualKey::Shift, 0, KeyEventFlag::KeyDown, 0);
        services.keyInjector->sendKeyEvent(VirtualKey::Control, 0, KeyEventFlag::KeyDown, 0);
    }
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
