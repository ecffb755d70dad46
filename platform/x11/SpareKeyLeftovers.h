#pragma once

// Restoring the spare keycodes that ended keyboards left mapped. Plain Xlib, no Qt: the keyboard calls it
// when it starts, and its watcher program when the keyboard has ended.
//
// Each keyboard run lists the spare keycodes it has mapped (keycode, keysym pairs, 32-bit CARDINAL; one
// pair for each symbol, in whichever XKB group and level it is) in a root window property named
// RecordPrefix plus a name of its own, and owns the X selection of that name while its connection is
// open (X11SpareKeyRecord). The X server drops a selection when its client's connection closes, however
// the program ended: a record without a selection owner is a leftover. A keyboard's watcher that waits
// for programs to read the keystrokes typed on the recorded keycodes owns the selection in its place, so
// that a keyboard started meanwhile leaves the record alone.
//
// Beside its record a keyboard lists the programs that may still read keystrokes typed on the recorded
// keycodes: a root window property named ReadersPrefix plus the same name (top-level window, 1 when it
// answers _NET_WM_PING else 0: pairs of 32-bit CARDINALs). It goes with its record.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

namespace SpareKeyLeftovers {

inline constexpr char RecordPrefix[] = "_ORVEX_SPARE_KEYS_";
inline constexpr char ReadersPrefix[] = "_ORVEX_SPARE_READERS_";

// A top-level window and whether it answers _NET_WM_PING.
using Readers = std::vector<std::pair<std::uint64_t, bool>>;

// The name of the readers property that goes with the record of this name; empty for a name without
// RecordPrefix.
std::string readersName(const std::string& recordName);
// The atom of the readers property of this record (an atom); 0 when there is none.
unsigned long readersAtom(_XDisplay* display, unsigned long record);
// The programs listed beside the record (an atom); empty when there is no list or it is malformed.
Readers readersOf(_XDisplay* display, unsigned long record);

// Empties the keycodes of every leftover record (no symbol in any group) where they still hold only
// symbols recorded for them (a keymap loaded since may have given the keycode a real key) and no running
// keyboard lists them, then deletes those records and their readers (and readers whose record is gone).
// exceptRecord (an atom, 0 for none) is never touched and its keycodes are left alone: the caller's own
// record, whose selection may not be set yet. endedRecord (0 for none) counts as a leftover even while
// its selection has an owner: a keyboard whose process has ended though its connection stays open, or
// whose watcher owns the selection. Runs within a server grab, so that a keyboard mapping a spare keycode
// meanwhile is either listed already or not started. Returns how many keycodes were restored.
int restore(_XDisplay* display, unsigned long exceptRecord, unsigned long endedRecord);

} // namespace SpareKeyLeftovers
