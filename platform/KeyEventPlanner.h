#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the planner needs to know about the live keymap.
class KeyboardLookup
{
public:
    virtual ~KeyboardLookup() = default;

    // The keycode that a key event of the virtual key presses, 0 when the keymap has none. Modifiers
    // name the physical key: 16 and 160 Shift_L, 161 Shift_R, 17 and 162 Control_L, 163 Control_R,
    // 18 and 164 Alt_L, 165 the level-3 shift key (AltGr).
    virtual std::uint32_t keycodeForVirtualKey(std::uint8_t vk) const = 0;

    // True when the key types a character on its AltGr level (with shifted: on its Shift+AltGr level).
    virtual bool hasAltGrCharacter(std::uint32_t keycode, bool shifted) const = 0;
};

// One thing to do on the display.
struct RealKeyAction
{
    enum class Kind
    {
        Press,
        Release,
        TypeCharacter, // the character through a spare key
    };
    Kind kind = Kind::Press;
    std::uint32_t keycode = 0;
    char32_t character = 0;

    friend bool operator==(const RealKeyAction&, const RealKeyAction&) = default;
};

// Turns Windows-style key events (virtual key down/up) into real key presses on X11 under the rules of
// KeyInjector: non-modifiers are pressed and released at once, left Alt is pressed only around the next
// key, Control with left Alt become AltGr for AltGr characters, and left Alt with keypad digits enter a
// character by its code. It keeps which virtual keys the caller holds and which real keys are down.
class KeyEventPlanner
{
public:
    std::vector<RealKeyAction> keyEvent(std::uint8_t vk, bool up, const KeyboardLookup& keyboard);
    // A keystroke on a keycode the caller found for a character, with the modifiers held now: the same
    // rules as a virtual key's keystroke (left Alt around it, Control with left Alt as AltGr).
    std::vector<RealKeyAction> keystroke(std::uint32_t keycode, const KeyboardLookup& keyboard);

    // Releases every real key held and forgets the logical state.
    std::vector<RealKeyAction> releaseAll();

    std::vector<std::uint8_t> heldVirtualKeys() const
    {
        return m_held;
    }

private:
    struct HeldKey
    {
        std::uint32_t keycode;
        std::uint8_t vk;
    };

    bool isHeld(std::uint8_t vk) const;
    bool leftAltHeld() const;
    bool controlHeld() const;
    bool shiftHeld() const;
    bool realKeyDown(std::uint32_t keycode) const;
    void modifierDown(std::uint8_t vk, const KeyboardLookup& keyboard, std::vector<RealKeyAction>& out);
    void modifierUp(std::uint8_t vk, const KeyboardLookup& keyboard, std::vector<RealKeyAction>& out);
    void keystrokeOn(std::uint32_t keycode, const KeyboardLookup& keyboard, std::vector<RealKeyAction>& out);
    void finishAltCode(std::vector<RealKeyAction>& out);

    std::vector<std::uint8_t> m_held; // virtual keys down, in press order
    std::vector<HeldKey> m_realDown;  // real modifier keys down and the virtual key that pressed them
    std::string m_altCode;            // keypad digits typed while left Alt is held
};
