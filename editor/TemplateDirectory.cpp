#include "editor/TemplateDirectory.h"

#include <QDir>
#include <QStandardPaths>

QString TemplateDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/KwOrvexFormwright/templates/");
}

bool EnsureTemplateDirectory()
{
    return QDir().mkpath(TemplateDirectory());
}
