#pragma once

#include "platform/KeyEventPlanner.h"
#include "platform/KeyInjector.h"

#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class X11Keyboard;

// Key events through the XTEST extension, under the rules of KeyInjector (see KeyEventPlanner).
class KeyInjectorX11 : public KeyInjector
{
public:
    explicit KeyInjectorX11(std::shared_ptr<X11Keyboard> keyboard);
    // Releases whatever is still held, so no modifier stays stuck after the program ends.
    ~KeyInjectorX11() override;

    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) override;
    int prepareCharacter(char32_t character) override;
    PlatformResult typeCharacter(char32_t character) override;
    void reserveCharacters(const std::u32string& characters) override;
    std::vector<std::uint8_t> heldKeys() const override;
    void releaseHeldKeys() override;
    bool isHoldingBack() const override;
    void setProgressHandler(std::function<void()> handler) override;

private:
    void perform(const std::vector<RealKeyAction>& actions);
    // Performs held-back actions until one waits for a spare key to settle. Caller holds the mutex.
    void performHeldBack();
    // Every real key event goes through these, so that the keyboard's record of pressed keys (read by
    // its watcher after a crash) always names every key the server may have down because of us.
    void press(std::uint32_t keycode);
    void release(std::uint32_t keycode);
    void sync();
    // A keystroke on the keycode with the modifiers a level needs (ShiftState: Shift, AltGr or both),
    // whatever this injector holds down at the moment: what it holds and the level does not want goes
    // up around the keystroke, what the level wants and is not held goes down around it. group: the XKB
    // group the keystroke is to be read in (a spare key's), locked around it when it is not the
    // keyboard's; nullopt for the keyboard's own.
    void typeOnLevel(std::uint32_t keycode, std::uint8_t shiftState, std::optional<int> group = std::nullopt);
    bool isDown(std::uint32_t keycode) const;

    std::shared_ptr<X11Keyboard> m_keyboard;
    KeyEventPlanner m_planner;
    bool m_hasXTest = false;
    // Actions behind a character whose spare key has not settled, in order; the timer performs them.
    std::deque<RealKeyAction> m_heldBack;
    // Some of them had to wait: who waits for them to go out is told when they have.
    bool m_heldBackWaited = false;
    // Released since the last sync: still recorded as pressed until the server surely has the release.
    std::vector<std::uint32_t> m_releasedUnsynced;
    // The keys pressed on the server and not released, in the order they went down: what the server has
    // down because of us, whatever the planner counts (events held back count only once they went out).
    std::vector<std::uint32_t> m_down;
    QTimer m_settleTimer;
    std::function<void()> m_progress;
};
