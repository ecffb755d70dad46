#include "platform/fake/DocumentOpenerFake.h"

PlatformResult DocumentOpenerFake::open(const QString& target, const QString& workingFolder)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('-')))
        return PlatformResult::failed(QStringLiteral("refused to open %1").arg(target));
    m_log.append(QStringLiteral("open %1 in %2").arg(target, workingFolder));
    return m_result;
}
