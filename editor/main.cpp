// vexedit: the layout editor.
#include "editor/EditorDialogsQt.h"
#include "editor/TMainForm.h"
#include "layout/LayoutTranslators.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexedit"));
    // No display name: Qt would append it to every window title.

    // The editor speaks German whatever the locale: Qt's own dialogs too, where Debian's
    // translations are installed (qt6-translations-l10n).
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    RegisterLayoutPropertyTranslators();
    EditorDialogsQt dialogs;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    int result = 0;
    {
        TMainForm mainForm(dialogs, arguments);
        mainForm.show();
        result = QApplication::exec();
    }
    UnRegisterLayoutPropertyTranslators();
    return result;
}
