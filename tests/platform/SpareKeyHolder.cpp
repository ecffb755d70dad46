// orvex-spare-key-holder CODEPOINT: a keyboard that maps the character (hexadecimal code point) on a
// spare keycode, says "ready" and then waits for its standard input to close. It runs no event loop, so
// it never restores the key by itself: a test kills it to leave the key behind the way a killed vexpad
// would. No application object either: the platform layer then goes by DISPLAY.
#include "platform/KeyInjector.h"
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const auto character = static_cast<char32_t>(std::strtoul(argv[1], nullptr, 16));
    PlatformServices services = createPlatformServices();
    if (!services.realDesktop || services.keyInjector->prepareCharacter(character) <= 0)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
