// layout-roundtrip IN OUT
//
// Test tooling: loads IN with the whole-file loader (option block included) and saves it to OUT with the
// whole-file saver. Exit 0 when both succeed; 1 when the load fails (the reader's complaints go to
// standard error and nothing is written); 2 when the save fails. The VirtualKeyCode written for a
// character key is computed from the display's live keymap when there is a display (DISPLAY set), as
// vexpad computes it, and from the fixed US keymap without one, so that the output then does not
// depend on the machine.
#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"
#include "platform/Platform.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // With a display, Qt runs on it so that the platform layer hands out the live keymap (the tool never
    // shows a window); a display that cannot be reached leaves it offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb;offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr,
                     "usage: layout-roundtrip IN OUT\n"
                     "Loads the layout file IN and saves it to OUT. Virtual-key codes of character keys come\n"
                     "from the display's live keymap when there is a display (DISPLAY set, QT_QPA_PLATFORM\n"
                     "unset or xcb), else from the fixed US keymap.\n");
        return 64;
    }
    // The live keymap on X11, the fixed US keymap with the fakes.
    const PlatformServices platform = createPlatformServices();
    TLetterPanel panel;
    panel.LetterLineModel()->SetCharacterKeyMap(platform.keyMap.get());
    TOXLayoutOptionContainer options;
    QStringList errors;
    if (!LoadLayoutFile(args.at(1), options, panel, &errors)) {
        std::fprintf(stderr, "layout-roundtrip: cannot load %s\n", qPrintable(args.at(1)));
        for (const QString& e : errors)
            std::fprintf(stderr, "%s\n", qPrintable(e));
        return 1;
    }
    QString why;
    if (!SaveLayoutFile(args.at(2), options, panel, &why)) {
        std::fprintf(stderr, "layout-roundtrip: cannot save %s\n%s\n", qPrintable(args.at(2)), qPrintable(why));
        return 2;
    }
    return 0;
}
