#pragma once

#include "platform/SpareKeyPool.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <X11/XKBlib.h>

// A keycode's keysyms on its groups and levels (at most SpareKeyPool's four of each), as the keymap
// holds them; NoSymbol where the key has no such group or level.
using XkbKeySymbols = std::array<std::array<std::uint32_t, SpareKeyPool::MaxLevels>, SpareKeyPool::MaxGroups>;

inline XkbKeySymbols xkbKeySymbols(XkbDescPtr xkb, int keycode)
{
    XkbKeySymbols symbols{};
    if (!xkb || !xkb->map || keycode < xkb->min_key_code || keycode > xkb->max_key_code)
        return symbols;
    const int groups = std::min<int>(XkbKeyNumGroups(xkb, keycode), SpareKeyPool::MaxGroups);
    for (int g = 0; g < groups; ++g) {
        const int width = std::min<int>(XkbKeyGroupWidth(xkb, keycode, g), SpareKeyPool::MaxLevels);
        for (int l = 0; l < width; ++l)
            symbols[static_cast<std::size_t>(g)][static_cast<std::size_t>(l)] =
                static_cast<std::uint32_t>(XkbKeySymEntry(xkb, keycode, l, g));
    }
    return symbols;
}
