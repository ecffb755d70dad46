// vexedit: the layout editor.
#include "editor/EditorDialogsQt.h"
#include "editor/TMainForm.h"
#include "editor/VexeditCommandLine.h"
#include "layout/LayoutTranslators.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv)
{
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

    // The editor speaks German whatever the locale: Qt's own dialogs too, where Debian's
    // translations are installed (qt6-translations-l10n).
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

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
