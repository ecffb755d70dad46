#pragma once

#include <QEvent>

// Posted to an editor control or a property grid to make it show the current values again (the
// refresh message WM_APP + 100 of the original controls).
class TPropertyRefreshEvent : public QEvent
{
public:
    static constexpr int Number = 32868;

    TPropertyRefreshEvent()
        : QEvent(type())
    {}

    static QEvent::Type type()
    {
        return static_cast<QEvent::Type>(Number);
    }
};
