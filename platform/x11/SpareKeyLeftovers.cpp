#include "platform/x11/SpareKeyLeftovers.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace SpareKeyLeftovers {

namespace {

using Entries = std::vector<std::pair<unsigned long, unsigned long>>; // keycode, keysym
using KeyboardPtr = std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)>;

void freeKeyboard(XkbDescPtr xkb)
{
    XkbFreeKeyboard(xkb, 0, True);
}

bool startsWith(const char* name, const char* prefix)
{
    return name && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// The items of a CARDINAL property of format 32 on the root window; empty for any other.
std::vector<unsigned long> cardinalsOf(Display* display, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display,
                           DefaultRootWindow(display),
                           property,
                           0,
                           65536,
                           False,
                           XA_CARDINAL,
                           &type,
                           &format,
                           &count,
                           &remaining,
                           &data)
        != Success)
        return items;
    std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    if (type != XA_CARDINAL || format != 32 || !data)
        return items;
    // Xlib hands 32-bit items as longs.
    const auto* longs = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i)
        items.push_back(static_cast<unsigned long>(longs[i]) & 0xffffffffUL);
    return items;
}

Entries entriesOf(Display* display, Atom record)
{
    const std::vector<unsigned long> items = cardinalsOf(display, record);
    Entries entries;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        entries.emplace_back(items[i], items[i + 1]);
    return entries;
}

// Every symbol on the keycode, of all its groups and levels. Through XKB where the server has it: the core
// keyboard mapping need not show a key's third and fourth group.
std::vector<KeySym> symbolsOn(Display* display, XkbDescPtr xkb, unsigned long keycode)
{
    if (xkb) {
        const KeySym* syms = XkbKeySymsPtr(xkb, keycode);
        return std::vector<KeySym>(syms, syms + XkbKeyNumSyms(xkb, keycode));
    }
    int perKeycode = 0;
    std::unique_ptr<KeySym, int (*)(void*)> syms(
        XGetKeyboardMapping(display, static_cast<KeyCode>(keycode), 1, &perKeycode), XFree);
    if (!syms)
        return {};
    return std::vector<KeySym>(syms.get(), syms.get() + perKeycode);
}

// Whether the keycode holds only symbols of the record, and at least one: nothing else has been put there
// since.
bool holdsOnlyRecorded(const std::vector<KeySym>& symbols, const std::set<unsigned long>& recorded)
{
    bool any = false;
    for (const KeySym sym : symbols) {
        if (sym == NoSymbol)
            continue;
        if (!recorded.count(sym))
            return false;
        any = true;
    }
    return any;
}

// Takes every group off the keycodes (ascending). Through XKB in one request, so that clients get one
// notice however many keys change; the keys between them in the request's range go back as xkb has them,
// read within the caller's grab. The core request (which empties the plain and Shift levels of the first
// two groups) without XKB.
void empty(Display* display, XkbDescPtr xkb, const std::vector<unsigned long>& keycodes)
{
    if (keycodes.empty())
        return;
    if (xkb) {
        XkbMapChangesRec changes{};
        int types[XkbNumKbdGroups] = {XkbOneLevelIndex, XkbOneLevelIndex, XkbOneLevelIndex, XkbOneLevelIndex};
        bool prepared = true;
        for (const unsigned long keycode : keycodes) {
            prepared =
                prepared
                && XkbChangeTypesOfKey(xkb, static_cast<int>(keycode), 0, XkbAllGroupsMask, types, &changes) == Success;
        }
        if (prepared) {
            changes.changed = XkbKeySymsMask;
            changes.first_key_sym = static_cast<KeyCode>(keycodes.front());
            changes.num_key_syms = static_cast<unsigned char>(keycodes.back() - keycodes.front() + 1);
            if (XkbChangeMap(display, xkb, &changes))
                return;
        }
    }
    for (const unsigned long keycode : keycodes) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display, static_cast<int>(keycode), 2, none, 1);
    }
}

// What the root window lists: the records of running keyboards (and the caller's) only by their
// keycodes, those of ended ones whole, and every list of readers with the name of its record.
struct RootLists
{
    std::set<unsigned long> heldByRunning;
    std::set<Atom> records;
    std::map<Atom, Entries> leftovers;
    std::vector<std::pair<Atom, std::string>> readers;
};

RootLists rootLists(Display* display, unsigned long exceptRecord, unsigned long endedRecord)
{
    RootLists lists;
    int count = 0;
    std::unique_ptr<Atom, int (*)(void*)> properties(XListProperties(display, DefaultRootWindow(display), &count),
                                                     XFree);
    std::vector<char*> names(static_cast<std::size_t>(count > 0 ? count : 0), nullptr);
    if (!properties || count <= 0 || !XGetAtomNames(display, properties.get(), count, names.data()))
        return lists;
    for (int i = 0; i < count; ++i) {
        const Atom atom = properties.get()[i];
        if (startsWith(names[i], RecordPrefix)) {
            lists.records.insert(atom);
            Entries entries = entriesOf(display, atom);
            if (atom == exceptRecord || (atom != endedRecord && XGetSelectionOwner(display, atom) != None)) {
                for (const auto& entry : entries)
                    lists.heldByRunning.insert(entry.first);
            } else {
                lists.leftovers.emplace(atom, std::move(entries));
            }
        } else if (startsWith(names[i], ReadersPrefix)) {
            lists.readers.emplace_back(atom, RecordPrefix + std::string(names[i] + std::strlen(ReadersPrefix)));
        }
        XFree(names[i]);
    }
    return lists;
}

} // namespace

std::string readersName(const std::string& recordName)
{
    if (!startsWith(recordName.c_str(), RecordPrefix))
        return {};
    return ReadersPrefix + recordName.substr(std::strlen(RecordPrefix));
}

unsigned long readersAtom(Display* display, unsigned long record)
{
    std::unique_ptr<char, int (*)(void*)> name(XGetAtomName(display, record), XFree);
    const std::string readers = name ? readersName(name.get()) : std::string();
    return readers.empty() ? None : XInternAtom(display, readers.c_str(), True);
}

Readers readersOf(Display* display, unsigned long record)
{
    const Atom atom = readersAtom(display, record);
    Readers readers;
    if (atom == None)
        return readers;
    const std::vector<unsigned long> items = cardinalsOf(display, atom);
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        readers.emplace_back(items[i], items[i + 1] != 0);
    return readers;
}

int restore(Display* display, unsigned long exceptRecord, unsigned long endedRecord)
{
    XGrabServer(display);
    const RootLists lists = rootLists(display, exceptRecord, endedRecord);

    const Window root = DefaultRootWindow(display);
    KeyboardPtr xkb(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd), freeKeyboard);
    int minKeycode = 0, maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    std::set<unsigned long> emptied;
    for (const auto& [record, entries] : lists.leftovers) {
        std::map<unsigned long, std::set<unsigned long>> symbolsOf;
        for (const auto& [keycode, keysym] : entries)
            symbolsOf[keycode].insert(keysym);
        for (const auto& [keycode, symbols] : symbolsOf) {
            if (keycode >= static_cast<unsigned long>(minKeycode) && keycode <= static_cast<unsigned long>(maxKeycode)
                && !lists.heldByRunning.count(keycode)
                && holdsOnlyRecorded(symbolsOn(display, xkb.get(), keycode), symbols))
                emptied.insert(keycode);
        }
        XDeleteProperty(display, root, record);
    }
    empty(display, xkb.get(), std::vector<unsigned long>(emptied.begin(), emptied.end()));

    // A list of readers goes with its record; one whose record is gone and whose keyboard has ended
    // (nobody owns the record's selection) is left over too.
    for (const auto& [readers, recordName] : lists.readers) {
        const Atom record = XInternAtom(display, recordName.c_str(), True);
        const bool callers = record != None && record == exceptRecord;
        const bool recordLeftOver = lists.leftovers.count(record) > 0;
        const bool keyboardEnded =
            record == None || record == endedRecord || XGetSelectionOwner(display, record) == None;
        if (!callers && (recordLeftOver || (!lists.records.count(record) && keyboardEnded)))
            XDeleteProperty(display, root, readers);
    }
    XUngrabServer(display);
    XSync(display, False);
    return static_cast<int>(emptied.size());
}

} // namespace SpareKeyLeftovers
