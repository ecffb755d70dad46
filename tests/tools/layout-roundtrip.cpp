// layout-roundtrip IN OUT
//
// Test tooling: loads IN with the whole-file loader (option block included) and saves it to OUT with the
// whole-file saver. Exit 0 when both succeed; 1 when the load fails (the reader's complaints go to
// standard error and nothing is written); 2 when the save fails. Virtual-key codes are computed with the
// fixed US keymap, so the output does not depend on the machine.
#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: layout-roundtrip IN OUT\n");
        return 64;
    }
    TLetterPanel panel;
    TOXLayoutOptionContainer options;
    QStringList errors;
    if (!LoadLayoutFile(args.at(1), options, panel, &errors)) {
        std::fprintf(stderr, "layout-roundtrip: cannot load %s\n", qPrintable(args.at(1)));
        for (const QString& e : errors)
            std::fprintf(stderr, "%s\n", qPrintable(e));
        return 1;
    }
    if (!SaveLayoutFile(args.at(2), options, panel)) {
        std::fprintf(stderr, "layout-roundtrip: cannot save %s\n", qPrintable(args.at(2)));
        return 2;
    }
    return 0;
}
