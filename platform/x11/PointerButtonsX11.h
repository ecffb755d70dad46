#pragma once

#include "platform/PointerButtons.h"

#include <memory>

class X11Session;

// XGetPointerMapping / XSetPointerMapping on the platform's own connection.
class PointerButtonsX11 : public PointerButtons
{
public:
    explicit PointerButtonsX11(std::shared_ptr<X11Session> session);

    Outcome setSwapped(bool swapped) override;
    bool isSwapped() const override;

private:
    std::shared_ptr<X11Session> m_session;
};
