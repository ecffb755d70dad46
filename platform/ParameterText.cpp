#include "platform/ParameterText.h"

#include <QProcess>

QStringList splitParameterText(const QString& text)
{
    return QProcess::splitCommand(text);
}
