#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class PointerButtons;

// Swaps the pointer's buttons or sets them back to normal. The display refuses while a button is held
// (the user may still hold the one that clicked the key): the request is then tried again on a timer
// until it goes through or RetryLimit tries have failed. The latest request wins.
class MouseButtonSwap : public QObject
{
    Q_OBJECT

public:
    // pointer: must outlive this object.
    explicit MouseButtonSwap(PointerButtons& pointer, QObject* parent = nullptr);

    // Called with the order read back from the display once a request has gone through or given up.
    std::function<void(bool swapped)> onApplied;

    void Set(bool swapped);
    // The order the display has now.
    bool IsSwapped() const;
    bool Pending() const
    {
        return m_retry.isActive();
    }

    static constexpr int RetryMilliseconds = 100;
    static constexpr int RetryLimit = 100;

private:
    void attempt();

    PointerButtons& m_pointer;
    QTimer m_retry;
    bool m_wanted = false;
    int m_tries = 0;
};
