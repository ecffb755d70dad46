/*
 * Builds the user's template folder path under the generic data location, and creates that folder
 * with its parents when asked.
 */
#include "editor/TemplateDirectory.h"

#include <QDir>
#include <QStandardPaths>

namespace vexedit {

QString TemplateDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/KwOrvexFormwright/templates/");
}

bool EnsureTemplateDirectory()
{
    return QDir().mkpath(TemplateDirectory());
}

} // namespace vexedit
