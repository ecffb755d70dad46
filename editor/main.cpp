// vexedit: the layout editor.
#include "common/ProgramLocale.h"
#include "editor/EditorDialogsQt.h"
#include "editor/TMainForm.h"
#include "editor/VexeditCommandLine.h"
#include "editor/X11DisplayCheck.h"
#include "layout/LayoutTranslators.h"
#include "persistence/FileSizeLimitSignal.h"

#include <QApplication>

#include <cstdio>

using vexedit::EditorDialogsQt;
using vexedit::TMainForm;
using vexedit::VexeditCommandLine;

int main(int argc, char** argv)
{
    // A save past the file-size limit is a failed save the user is told of, not the end of the editor.
    FailWritesPastFileSizeLimit();
    ProgramLocale::readGermanSystemLocale();
    // --help, --version and an unknown option answer without a display (Qt's application would abort
    // without one).
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    const VexeditCommandLine early = VexeditCommandLine::Parse(ProgramCommandLine::WithoutQtOptions(rawArguments));
    if (early.request() == VexeditCommandLine::Request::Help
        || early.request() == VexeditCommandLine::Request::Version) {
        const QString text = early.request() == VexeditCommandLine::Request::Help ? VexeditCommandLine::UsageText()
                                                                                  : VexeditCommandLine::VersionText();
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (early.request() == VexeditCommandLine::Request::UnknownOption) {
        std::fputs(qPrintable(early.UnknownOptionText()), stderr);
        return 2;
    }
    const QString displayProblem = vexedit::X11DisplayProblem(rawArguments);
    if (!displayProblem.isEmpty()) {
        std::fputs(qPrintable(displayProblem), stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexedit"));
    // No display name: Qt would append it to every window title.
    // Qt has taken its own options (-platform, -display, ...) out of the arguments by now. An option Qt
    // takes only on some platforms (-geometry off X11) is refused here.
    const VexeditCommandLine commandLine = VexeditCommandLine::Parse(QCoreApplication::arguments().mid(1));
    if (commandLine.request() == VexeditCommandLine::Request::UnknownOption) {
        std::fputs(qPrintable(commandLine.UnknownOptionText()), stderr);
        return 2;
    }

    ProgramLocale::installGermanTranslations();

    RegisterLayoutPropertyTranslators();
    EditorDialogsQt dialogs;
    int result = 0;
    {
        TMainForm mainForm(dialogs, commandLine.arguments());
        mainForm.show();
        result = QApplication::exec();
    }
    UnRegisterLayoutPropertyTranslators();
    return result;
}
