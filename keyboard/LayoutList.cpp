/*
 * Reads a built-in layout text from the Qt resources and normalizes its line ends to CR LF. For
 * example, "a\nb\n" splits into "a", "b" and "", builds "a\r\nb\r\n\r\n", and the trim at the end
 * leaves "a\r\nb\r\n".
 */
#include "keyboard/LayoutList.h"

#include "persistence/Exceptions.h"

#include <QFile>

AnsiString ReadBuiltInLayoutText(const QString& resourceName)
{
    QFile file(QStringLiteral(":/layouts/%1.vxl").arg(resourceName));
    QString why;
    if (file.open(QIODevice::ReadOnly)) {
        // The text is taken line by line, each line ended by CR LF.
        AnsiString text;
        const QByteArray all = file.readAll();
        for (QByteArray line : all.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            text.append(line.constData(), static_cast<std::size_t>(line.size()));
            text += "\r\n";
        }
        // The split leaves an empty piece after a final newline, and this removes the CR LF that
        // piece added.
        if (all.endsWith('\n'))
            text.resize(text.size() - 2);
        return text;
    }
    why = file.errorString();
    throw EOrvexError(QStringLiteral("Die Ressource \"%1\" konnte nicht geladen werden weil: \"%2\"")
                          .arg(resourceName, why)
                          .toStdString());
}
