#pragma once

#include "platform/PointerButtons.h"

#include <QStringList>

// Keeps the order in memory and records every request; a test makes the next requests find a held
// button with setBusyAnswers.
class PointerButtonsFake : public PointerButtons
{
public:
    Outcome setSwapped(bool swapped) override;
    bool isSwapped() const override
    {
        return m_swapped;
    }

    // "swap", "normal" per request, "(busy)" or "(failed)" appended when it was refused.
    const QStringList& log() const
    {
        return m_log;
    }
    // The next count requests answer Busy and change nothing.
    void setBusyAnswers(int count)
    {
        m_busy = count;
    }
    // The next count requests answer Failed and change nothing.
    void setFailedAnswers(int count)
    {
        m_failed = count;
    }
    // What another program set.
    void setSwappedFromOutside(bool swapped)
    {
        m_swapped = swapped;
    }

private:
    QStringList m_log;
    bool m_swapped = false;
    int m_busy = 0;
    int m_failed = 0;
};
