#include "platform/KeyEventPlanner.h"

#include "persistence/Windows1252.h"
#include "platform/VirtualKeys.h"

#include <algorithm>

namespace {

bool isLeftAlt(std::uint8_t vk)
{
    return vk == VirtualKey::Alt || vk == VirtualKey::LeftAlt;
}

bool isKeypadDigit(std::uint8_t vk)
{
    return vk >= VirtualKey::Numpad0 && vk <= VirtualKey::Numpad0 + 9;
}

RealKeyAction press(std::uint32_t keycode)
{
    return {RealKeyAction::Kind::Press, keycode, 0};
}

RealKeyAction release(std::uint32_t keycode)
{
    return {RealKeyAction::Kind::Release, keycode, 0};
}

} // namespace

bool KeyEventPlanner::isHeld(std::uint8_t vk) const
{
    return std::find(m_held.begin(), m_held.end(), vk) != m_held.end();
}

bool KeyEventPlanner::leftAltHeld() const
{
    return isHeld(VirtualKey::Alt) || isHeld(VirtualKey::LeftAlt);
}

bool KeyEventPlanner::controlHeld() const
{
    return isHeld(VirtualKey::Control) || isHeld(VirtualKey::LeftControl) || isHeld(VirtualKey::RightControl);
}

bool KeyEventPlanner::shiftHeld() const
{
    return isHeld(VirtualKey::Shift) || isHeld(VirtualKey::LeftShift) || isHeld(VirtualKey::RightShift);
}

bool KeyEventPlanner::realKeyDown(std::uint32_t keycode) const
{
    return std::any_of(m_realDown.begin(), m_realDown.end(), [keycode](const HeldKey& h) {
        return h.keycode == keycode;
    });
}

std::vector<RealKeyAction> KeyEventPlanner::keyEvent(std::uint8_t vk, bool up, const KeyboardLookup& keyboard)
{
    std::vector<RealKeyAction> out;
    if (VirtualKey::isModifier(vk)) {
        if (up)
            modifierUp(vk, keyboard, out);
        else
            modifierDown(vk, keyboard, out);
        return out;
    }
    if (up)
        return out; // the key went up right after it went down
    if (isKeypadDigit(vk) && leftAltHeld() && !controlHeld()) {
        m_altCode.push_back(static_cast<char>('0' + (vk - VirtualKey::Numpad0)));
        return out;
    }
    m_altCode.clear(); // any other key cancels a code entry, as on Windows
    keystrokeOn(keyboard.keycodeForVirtualKey(vk), keyboard, out);
    return out;
}

std::vector<RealKeyAction> KeyEventPlanner::keystroke(std::uint32_t keycode, const KeyboardLookup& keyboard)
{
    std::vector<RealKeyAction> out;
    m_altCode.clear();
    keystrokeOn(keycode, keyboard, out);
    return out;
}

void KeyEventPlanner::modifierDown(std::uint8_t vk, const KeyboardLookup& keyboard, std::vector<RealKeyAction>& out)
{
    if (isHeld(vk))
        return;
    m_held.push_back(vk);
    if (isLeftAlt(vk))
        return; // pressed for real only around the keys typed while it is held
    const std::uint32_t keycode = keyboard.keycodeForVirtualKey(vk);
    if (keycode == 0)
        return;
    if (!realKeyDown(keycode))
        out.push_back(press(keycode));
    m_realDown.push_back({keycode, vk});
}

void KeyEventPlanner::modifierUp(std::uint8_t vk, const KeyboardLookup& keyboard, std::vector<RealKeyAction>& out)
{
    m_held.erase(std::remove(m_held.begin(), m_held.end(), vk), m_held.end());
    if (isLeftAlt(vk)) {
        if (!leftAltHeld())
            finishAltCode(out);
        return;
    }
    // A key-up of Shift, left Shift or right Shift releases the real key whichever of them pressed it, as
    // Windows keeps one state per physical key. Every virtual key held on that key goes up with it.
    const std::uint32_t keycode = keyboard.keycodeForVirtualKey(vk);
    if (keycode == 0 || !realKeyDown(keycode))
        return;
    for (const HeldKey& h : m_realDown) {
        if (h.keycode == keycode)
            m_held.erase(std::remove(m_held.begin(), m_held.end(), h.vk), m_held.end());
    }
    m_realDown.erase(std::remove_if(m_realDown.begin(),
                                    m_realDown.end(),
                                    [keycode](const HeldKey& h) {
                                        return h.keycode == keycode;
                                    }),
                     m_realDown.end());
    out.push_back(release(keycode));
}

void KeyEventPlanner::keystrokeOn(std::uint32_t keycode,
                                  const KeyboardLookup& keyboard,
                                  std::vector<RealKeyAction>& out)
{
    if (keycode == 0)
        return;
    if (leftAltHeld() && controlHeld() && keyboard.hasAltGrCharacter(keycode, shiftHeld())) {
        // Windows reads Control+Alt as AltGr where the key has an AltGr character; X clients would see a
        // Control+Alt shortcut. Lift the real Control keys and use the level-3 shift key instead.
        const std::uint32_t level3 = keyboard.keycodeForVirtualKey(VirtualKey::RightAlt);
        if (level3 != 0) {
            std::vector<std::uint32_t> controls;
            for (const HeldKey& h : m_realDown) {
                if ((h.vk == VirtualKey::Control || h.vk == VirtualKey::LeftControl || h.vk == VirtualKey::RightControl)
                    && std::find(controls.begin(), controls.end(), h.keycode) == controls.end())
                    controls.push_back(h.keycode);
            }
            for (std::uint32_t c : controls)
                out.push_back(release(c));
            const bool level3Down = realKeyDown(level3);
            if (!level3Down)
                out.push_back(press(level3));
            out.push_back(press(keycode));
            out.push_back(release(keycode));
            if (!level3Down)
                out.push_back(release(level3));
            for (std::uint32_t c : controls)
                out.push_back(press(c));
            return;
        }
    }
    const std::uint32_t alt = leftAltHeld() ? keyboard.keycodeForVirtualKey(VirtualKey::LeftAlt) : 0;
    if (alt != 0)
        out.push_back(press(alt));
    out.push_back(press(keycode));
    out.push_back(release(keycode));
    if (alt != 0)
        out.push_back(release(alt));
}

void KeyEventPlanner::finishAltCode(std::vector<RealKeyAction>& out)
{
    if (m_altCode.empty())
        return;
    const bool ansi = m_altCode.front() == '0';
    unsigned long code = 0;
    for (char d : m_altCode)
        code = std::min<unsigned long>(code * 10 + static_cast<unsigned long>(d - '0'), 100000);
    m_altCode.clear();
    char32_t character = 0;
    if (ansi && code >= 1 && code <= 255)
        character = windows1252ToUnicode(static_cast<unsigned char>(code));
    else if (!ansi && code >= 32 && code <= 126)
        character = static_cast<char32_t>(code);
    if (character != 0)
        out.push_back({RealKeyAction::Kind::TypeCharacter, 0, character});
}

std::vector<RealKeyAction> KeyEventPlanner::releaseAll()
{
    std::vector<RealKeyAction> out;
    std::vector<std::uint32_t> released;
    for (auto it = m_realDown.rbegin(); it != m_realDown.rend(); ++it) {
        if (std::find(released.begin(), released.end(), it->keycode) == released.end()) {
            released.push_back(it->keycode);
            out.push_back(release(it->keycode));
        }
    }
    m_realDown.clear();
    m_held.clear();
    m_altCode.clear();
    return out;
}
