/*
 * Keeps the top-level windows still waited for after a keyboard ended, and drops each one when its
 * window is destroyed or it answers one of the pings sent to it. The watcher asks pingsDue() and
 * untilNextPing() when to ping. It reports each ping it sends with pinged(), so that the timestamp
 * is remembered, and passes each answer to answered(). isDone() turns true once no window is left.
 */
#include "platform/SpareKeyReaderWait.h"

#include <algorithm>

SpareKeyReaderWait::SpareKeyReaderWait(const std::vector<Reader>& readers)
{
    for (const auto& [window, answersPing] : readers) {
        const bool listed = std::any_of(m_pending.begin(), m_pending.end(), [window = window](const Pending& p) {
            return p.window == window;
        });
        // A window listed twice keeps the answersPing of its first entry; window 0 is never waited
        // for.
        if (window != 0 && !listed)
            m_pending.push_back({window, answersPing, {}, std::nullopt});
    }
}

bool SpareKeyReaderWait::isDone() const
{
    return m_pending.empty();
}

std::vector<SpareKeyReaderWait::Window> SpareKeyReaderWait::windows() const
{
    std::vector<Window> windows;
    for (const Pending& p : m_pending)
        windows.push_back(p.window);
    return windows;
}

void SpareKeyReaderWait::windowGone(Window window)
{
    std::erase_if(m_pending, [window](const Pending& p) {
        return p.window == window;
    });
}

std::vector<SpareKeyReaderWait::Window> SpareKeyReaderWait::pingsDue(Clock::time_point now) const
{
    std::vector<Window> due;
    for (const Pending& p : m_pending) {
        // A window that never answers pings is never due; one pinged at 0 ms is due again from
        // 3000 ms on.
        if (p.answersPing && (!p.lastPing || now - *p.lastPing >= PingAgain))
            due.push_back(p.window);
    }
    return due;
}

void SpareKeyReaderWait::pinged(Window window, Timestamp timestamp, Clock::time_point now)
{
    for (Pending& p : m_pending) {
        if (p.window == window) {
            p.sent.push_back(timestamp);
            p.lastPing = now;
        }
    }
}

bool SpareKeyReaderWait::answered(Window window, Timestamp timestamp)
{
    const auto pingedWith = [timestamp](const Pending& p) {
        return std::find(p.sent.begin(), p.sent.end(), timestamp) != p.sent.end();
    };
    auto it = m_pending.end();
    if (window != 0) {
        it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) {
            return p.window == window && pingedWith(p);
        });
    } else if (std::count_if(m_pending.begin(), m_pending.end(), pingedWith) == 1) {
        it = std::find_if(m_pending.begin(), m_pending.end(), pingedWith);
    }
    if (it == m_pending.end())
        return false;
    m_pending.erase(it);
    return true;
}

std::optional<SpareKeyReaderWait::Clock::duration> SpareKeyReaderWait::untilNextPing(Clock::time_point now) const
{
    std::optional<Clock::duration> soonest;
    for (const Pending& p : m_pending) {
        if (!p.answersPing)
            continue;
        const Clock::duration left =
            p.lastPing ? std::max(Clock::duration::zero(), *p.lastPing + PingAgain - now) : Clock::duration::zero();
        if (!soonest || left < *soonest)
            soonest = left;
    }
    return soonest;
}
