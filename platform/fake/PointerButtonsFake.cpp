/*
 * Answers swap requests from countdowns set by the test, logging each request.
 */
#include "platform/fake/PointerButtonsFake.h"

PointerButtons::Outcome PointerButtonsFake::setSwapped(bool swapped)
{
    const QString request = swapped ? QStringLiteral("swap") : QStringLiteral("normal");
    // Busy answers are used up before failed ones. With one of each queued, the first request is
    // busy and the second fails, and neither changes m_swapped.
    if (m_busy > 0) {
        --m_busy;
        m_log.append(request + QStringLiteral(" (busy)"));
        return Outcome::Busy;
    }
    if (m_failed > 0) {
        --m_failed;
        m_log.append(request + QStringLiteral(" (failed)"));
        return Outcome::Failed;
    }
    m_log.append(request);
    m_swapped = swapped;
    return Outcome::Done;
}
