#include "platform/x11/SpareKeyLeftovers.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace SpareKeyLeftovers {

namespace {

using Entries = std::vector<std::pair<unsigned long, unsigned long>>; // keycode, keysym

Entries entriesOf(Display* display, Window root, Atom record)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Entries entries;
    if (XGetWindowProperty(
            display, root, record, 0, 65536, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
        != Success)
        return entries;
    std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    if (type != XA_CARDINAL || format != 32 || !data)
        return entries;
    // Xlib hands 32-bit items as longs.
    const auto* items = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i + 1 < count; i += 2)
        entries.emplace_back(static_cast<unsigned long>(items[i]), static_cast<unsigned long>(items[i + 1]));
    return entries;
}

// Whether the keycode holds only symbols of the record (a keycode has one entry for each level that a
// character was put on), and at least one: nothing else has been put there since.
bool holdsOnlyRecorded(Display* display, unsigned long keycode, const std::set<unsigned long>& recorded)
{
    int perKeycode = 0;
    std::unique_ptr<KeySym, int (*)(void*)> syms(
        XGetKeyboardMapping(display, static_cast<KeyCode>(keycode), 1, &perKeycode), XFree);
    if (!syms)
        return false;
    bool any = false;
    for (int i = 0; i < perKeycode; ++i) {
        const KeySym sym = syms.get()[i];
        if (sym == NoSymbol)
            continue;
        if (!recorded.count(sym))
            return false;
        any = true;
    }
    return any;
}

} // namespace

int restore(Display* display, unsigned long exceptRecord, unsigned long endedRecord)
{
    const Window root = DefaultRootWindow(display);
    int minKeycode = 0, maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    XGrabServer(display);
    int count = 0;
    std::unique_ptr<Atom, int (*)(void*)> properties(XListProperties(display, root, &count), XFree);
    std::vector<char*> names(static_cast<std::size_t>(count > 0 ? count : 0), nullptr);
    if (!properties || count <= 0 || !XGetAtomNames(display, properties.get(), count, names.data())) {
        XUngrabServer(display);
        XSync(display, False);
        return 0;
    }

    std::set<unsigned long> heldByRunning;
    std::vector<std::pair<Atom, Entries>> leftovers;
    for (int i = 0; i < count; ++i) {
        const Atom atom = properties.get()[i];
        const bool isRecord = names[i] && std::strncmp(names[i], RecordPrefix, sizeof RecordPrefix - 1) == 0;
        XFree(names[i]);
        if (!isRecord || atom == exceptRecord)
            continue;
        Entries entries = entriesOf(display, root, atom);
        if (atom != endedRecord && XGetSelectionOwner(display, atom) != None) {
            for (const auto& entry : entries)
                heldByRunning.insert(entry.first);
        } else {
            leftovers.emplace_back(atom, std::move(entries));
        }
    }

    int restored = 0;
    for (const auto& [atom, entries] : leftovers) {
        std::map<unsigned long, std::set<unsigned long>> symbolsOf;
        for (const auto& [keycode, keysym] : entries)
            symbolsOf[keycode].insert(keysym);
        for (const auto& [keycode, symbols] : symbolsOf) {
            if (keycode < static_cast<unsigned long>(minKeycode) || keycode > static_cast<unsigned long>(maxKeycode)
                || heldByRunning.count(keycode) || !holdsOnlyRecorded(display, keycode, symbols))
                continue;
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(display, static_cast<int>(keycode), 2, none, 1);
            ++restored;
        }
        XDeleteProperty(display, root, atom);
    }
    XUngrabServer(display);
    XSync(display, False);
    return restored;
}

} // namespace SpareKeyLeftovers
