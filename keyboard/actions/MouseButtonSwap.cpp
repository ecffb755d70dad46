/*
 * Set records the wanted order and stops any pending retry, so the latest request wins; attempt
 * asks the display once and re-arms the single-shot timer for itself while the answer is Busy.
 */
#include "keyboard/actions/MouseButtonSwap.h"

#include "keyboard/KeyboardLog.h"
#include "platform/PointerButtons.h"

MouseButtonSwap::MouseButtonSwap(PointerButtons& pointer, QObject* parent)
    : QObject(parent)
    , m_pointer(pointer)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, &MouseButtonSwap::attempt);
}

void MouseButtonSwap::Set(bool swapped)
{
    m_wanted = swapped;
    m_tries = 0;
    m_retry.stop();
    attempt();
}

bool MouseButtonSwap::IsSwapped() const
{
    return m_pointer.isSwapped();
}

void MouseButtonSwap::attempt()
{
    ++m_tries;
    const PointerButtons::Outcome outcome = m_pointer.setSwapped(m_wanted);
    // Tries 1 to 99 that meet Busy retry; the 100th gives up.
    if (outcome == PointerButtons::Outcome::Busy && m_tries < RetryLimit) {
        m_retry.start();
        return;
    }
    if (outcome != PointerButtons::Outcome::Done)
        qCWarning(lcKeyboard) << "the mouse buttons could not be" << (m_wanted ? "swapped" : "set back to normal");
    // The order read back, not the wanted one, so a failure reports the buttons as they really
    // are.
    if (onApplied)
        onApplied(m_pointer.isSwapped());
}
