#include "platform/VirtualKeyTable.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>
#include <iterator>

namespace {

struct Entry
{
    std::uint32_t keysym;
    std::uint8_t vk;
};

// clang-format off
// Order matters for keysymForVirtualKey: the first keysym listed for a virtual key is its keysym.
constexpr Entry kTable[] = {
    {XK_BackSpace, 8}, {XK_Tab, 9}, {XK_ISO_Left_Tab, 9}, {XK_Clear, 12}, {XK_KP_Begin, 12}, {XK_Return, 13},
    {XK_KP_Enter, 13}, {XK_Shift_L, 16}, {XK_Control_L, 17}, {XK_Alt_L, 18}, {XK_Pause, 19}, {XK_Break, 19},
    {XK_Caps_Lock, 20}, {XK_Escape, 27}, {XK_space, 32}, {XK_Prior, 33}, {XK_KP_Prior, 33}, {XK_Next, 34},
    {XK_KP_Next, 34}, {XK_End, 35}, {XK_KP_End, 35}, {XK_Home, 36}, {XK_KP_Home, 36}, {XK_Left, 37},
    {XK_KP_Left, 37}, {XK_Up, 38}, {XK_KP_Up, 38}, {XK_Right, 39}, {XK_KP_Right, 39}, {XK_Down, 40},
    {XK_KP_Down, 40}, {XK_Select, 41}, {XK_Execute, 43}, {XK_Print, 44}, {XK_Insert, 45}, {XK_KP_Insert, 45},
    {XK_Delete, 46}, {XK_KP_Delete, 46}, {XK_Help, 47},
    {XK_Super_L, 91}, {XK_Super_R, 92}, {XK_Menu, 93}, {XF86XK_Sleep, 95},
    {XK_KP_0, 96}, {XK_KP_1, 97}, {XK_KP_2, 98}, {XK_KP_3, 99}, {XK_KP_4, 100}, {XK_KP_5, 101},
    {XK_KP_6, 102}, {XK_KP_7, 103}, {XK_KP_8, 104}, {XK_KP_9, 105},
    {XK_KP_Multiply, 106}, {XK_KP_Add, 107}, {XK_KP_Separator, 108}, {XK_KP_Subtract, 109},
    {XK_KP_Decimal, 110}, {XK_KP_Divide, 111},
    {XK_F1, 112}, {XK_F2, 113}, {XK_F3, 114}, {XK_F4, 115}, {XK_F5, 116}, {XK_F6, 117}, {XK_F7, 118},
    {XK_F8, 119}, {XK_F9, 120}, {XK_F10, 121}, {XK_F11, 122}, {XK_F12, 123}, {XK_F13, 124}, {XK_F14, 125},
    {XK_F15, 126}, {XK_F16, 127}, {XK_F17, 128}, {XK_F18, 129}, {XK_F19, 130}, {XK_F20, 131}, {XK_F21, 132},
    {XK_F22, 133}, {XK_F23, 134}, {XK_F24, 135},
    {XK_Num_Lock, 144}, {XK_Scroll_Lock, 145},
    {XK_Shift_L, 160}, {XK_Shift_R, 161}, {XK_Control_L, 162}, {XK_Control_R, 163}, {XK_Alt_L, 164},
    {XK_Meta_L, 164}, {XK_ISO_Level3_Shift, 165}, {XK_Alt_R, 165}, {XK_Mode_switch, 165},
    {XF86XK_Back, 166}, {XF86XK_Forward, 167}, {XF86XK_Reload, 168}, {XF86XK_Stop, 169},
    {XF86XK_Search, 170}, {XF86XK_Favorites, 171}, {XF86XK_HomePage, 172}, {XF86XK_AudioMute, 173},
    {XF86XK_AudioLowerVolume, 174}, {XF86XK_AudioRaiseVolume, 175}, {XF86XK_AudioNext, 176},
    {XF86XK_AudioPrev, 177}, {XF86XK_AudioStop, 178}, {XF86XK_AudioPlay, 179}, {XF86XK_Mail, 180},
    {XF86XK_AudioMedia, 181}, {XF86XK_MyComputer, 182}, {XF86XK_Calculator, 183},
    // Punctuation keys: the OEM virtual keys of the Windows US layout ...
    {XK_semicolon, 0xBA}, {XK_equal, 0xBB}, {XK_plus, 0xBB}, {XK_comma, 0xBC}, {XK_minus, 0xBD},
    {XK_period, 0xBE}, {XK_slash, 0xBF}, {XK_grave, 0xC0}, {XK_dead_grave, 0xC0}, {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC}, {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE}, {XK_less, 0xE2},
    // ... and of the German layout.
    {XK_udiaeresis, 0xBA}, {XK_odiaeresis, 0xC0}, {XK_adiaeresis, 0xDE}, {XK_ssharp, 0xDB},
    {XK_dead_circumflex, 0xDC}, {XK_asciicircum, 0xDC}, {XK_dead_acute, 0xDD}, {XK_numbersign, 0xBF},
};

struct Position
{
    std::string_view name;
    std::uint8_t vk;
};

// The character keys of the US layout by XKB position name.
constexpr Position kPositions[] = {
    {"TLDE", 0xC0}, {"AE01", '1'}, {"AE02", '2'}, {"AE03", '3'}, {"AE04", '4'}, {"AE05", '5'}, {"AE06", '6'},
    {"AE07", '7'}, {"AE08", '8'}, {"AE09", '9'}, {"AE10", '0'}, {"AE11", 0xBD}, {"AE12", 0xBB},
    {"AD01", 'Q'}, {"AD02", 'W'}, {"AD03", 'E'}, {"AD04", 'R'}, {"AD05", 'T'}, {"AD06", 'Y'}, {"AD07", 'U'},
    {"AD08", 'I'}, {"AD09", 'O'}, {"AD10", 'P'}, {"AD11", 0xDB}, {"AD12", 0xDD}, {"BKSL", 0xDC},
    {"AC01", 'A'}, {"AC02", 'S'}, {"AC03", 'D'}, {"AC04", 'F'}, {"AC05", 'G'}, {"AC06", 'H'}, {"AC07", 'J'},
    {"AC08", 'K'}, {"AC09", 'L'}, {"AC10", 0xBA}, {"AC11", 0xDE}, {"LSGT", 0xE2},
    {"AB01", 'Z'}, {"AB02", 'X'}, {"AB03", 'C'}, {"AB04", 'V'}, {"AB05", 'B'}, {"AB06", 'N'}, {"AB07", 'M'},
    {"AB08", 0xBC}, {"AB09", 0xBE}, {"AB10", 0xBF}, {"SPCE", ' '},
};
// clang-format on

} // namespace

namespace VirtualKeyTable {

std::uint8_t virtualKeyForKeysym(std::uint32_t keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<std::uint8_t>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<std::uint8_t>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<std::uint8_t>(keysym);
    for (const Entry& e : kTable) {
        if (e.keysym == keysym)
            return e.vk;
    }
    return 0;
}

std::uint8_t virtualKeyForKeyPosition(std::string_view keyName)
{
    for (const Position& p : kPositions) {
        if (p.name == keyName)
            return p.vk;
    }
    return 0;
}

std::uint32_t keysymForVirtualKey(std::uint8_t vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return vk;
    for (const Entry& e : kTable) {
        if (e.vk == vk)
            return e.keysym;
    }
    return 0;
}

int keypadDigit(std::uint32_t keysym)
{
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<int>(keysym - XK_KP_0);
    return -1;
}

} // namespace VirtualKeyTable
