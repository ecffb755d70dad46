#pragma once

#include "platform/DocumentOpener.h"

#include <QStringList>

// Records every open in order and answers with a result the test sets; refuses "-" targets as the
// real opener does, without recording them.
class DocumentOpenerFake : public DocumentOpener
{
public:
    PlatformResult open(const QString& target, const QString& workingFolder) override;

    // "open <target> in <folder>", in order.
    const QStringList& log() const
    {
        return m_log;
    }
    void setResult(const PlatformResult& result)
    {
        m_result = result;
    }
    void clear()
    {
        m_log.clear();
    }

private:
    QStringList m_log;
    PlatformResult m_result;
};
