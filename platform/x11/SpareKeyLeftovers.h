#pragma once

// Restoring the spare keycodes that ended keyboards left mapped. Plain Xlib, no Qt: the keyboard calls it
// when it starts, and its watcher program when the keyboard has ended without restoring them itself.
//
// Each keyboard run lists the spare keycodes it has mapped (keycode, keysym pairs, 32-bit CARDINAL) in a
// root window property named RecordPrefix plus a name of its own, and owns the X selection of that name
// while its connection is open (X11SpareKeyRecord). The X server drops a selection when its client's
// connection closes, however the program ended: a record without a selection owner is a leftover.

struct _XDisplay;

namespace SpareKeyLeftovers {

inline constexpr char RecordPrefix[] = "_ORVEX_SPARE_KEYS_";

// Sets the keycodes of every leftover record back to NoSymbol where they still hold the symbol recorded
// for them (a keymap loaded since may have given the keycode a real key) and no running keyboard lists
// them, then deletes those records. exceptRecord (an atom, 0 for none) is never touched: the caller's own
// record, whose selection may not be set yet. endedRecord (0 for none) counts as a leftover even while
// its selection has an owner: a keyboard whose process has ended though its connection stays open.
// Runs within a server grab, so that a keyboard mapping a spare keycode meanwhile is either listed
// already or not started. Returns how many keycodes were restored.
int restore(_XDisplay* display, unsigned long exceptRecord, unsigned long endedRecord);

} // namespace SpareKeyLeftovers
