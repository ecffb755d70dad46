#pragma once

#include <QByteArray>

#include <cstdint>
#include <utility>
#include <vector>

class X11Session;

// The spare keycodes this keyboard has mapped, published on the X server so that a keyboard started
// later can restore the ones a killed keyboard left behind (a mapped spare keycode has a symbol, so
// nothing would take it for spare again).
//
// Each run owns an X selection with a name of its own (process id and a random number) and lists its
// keycodes in a root window property of the same name. The X server drops a selection when its client's
// connection closes, however the process ended, also when the keyboard runs on another host than the
// server: a record whose selection has no owner belongs to a keyboard that is gone. Each run writes only
// its own property, so two keyboards never race on one list, and a running keyboard's keycodes are never
// touched by another.
//
// Beside the record the run lists the programs that may still read keystrokes typed on the recorded
// keycodes (publishReaders()), for the keyboard's watcher: a keycode restored before a program has read a
// keystroke typed on it makes that keystroke type nothing, so a keycode left mapped at the end is restored
// by the watcher only once those programs have read what was typed (SpareKeyLeftovers.h).
class X11SpareKeyRecord
{
public:
    // keycode and the keysym mapped on it
    using Entry = std::pair<std::uint32_t, std::uint32_t>;
    // top-level window and whether it answers _NET_WM_PING
    using Reader = std::pair<std::uint64_t, bool>;

    explicit X11SpareKeyRecord(X11Session& session);
    // Gives up the selection. The record and its readers are removed only when the last publish() was
    // empty (every keycode restored, or none ever mapped); otherwise both stay on the root window for the
    // keyboard's watcher, which restores the keycodes once the listed programs have read the keystrokes
    // typed on them (at once with no readers listed), or for the next keyboard to start when there is no
    // watcher.
    ~X11SpareKeyRecord();

    X11SpareKeyRecord(const X11SpareKeyRecord&) = delete;
    X11SpareKeyRecord& operator=(const X11SpareKeyRecord&) = delete;

    // Restores to NoSymbol the keycodes of records whose keyboard is gone and that still hold the
    // symbol recorded for them (a keymap loaded since may have given the keycode a real key), then
    // removes those records. Returns how many keycodes were restored.
    int clearLeftovers();

    // Replaces this run's list; written before a keycode is mapped and after it is restored, so that
    // the list names every keycode that may hold one of our symbols.
    void publish(const std::vector<Entry>& entries);

    // Replaces the list of programs that may still read keystrokes typed on the recorded keycodes: a root
    // window property named like the record with SpareKeyLeftovers::ReadersPrefix, pairs of 32-bit
    // CARDINALs (window, 1 when it answers _NET_WM_PING else 0). An empty list deletes the property.
    void publishReaders(const std::vector<Reader>& readers);

    // Whether the keycode has no symbol on any level of any group right now, asked of the server (not of
    // a copy of the keymap that another client's change may not have reached yet).
    bool isEmptyOnServer(std::uint32_t keycode);

    // The name of this run's selection and property, which the watcher program is given.
    QByteArray name() const
    {
        return m_recordName;
    }

private:
    X11Session& m_session;
    QByteArray m_recordName;
    std::uint64_t m_name = 0;    // the atom naming both the selection and the property
    std::uint64_t m_readers = 0; // the atom of the readers property
    std::uint64_t m_owner = 0;   // the window that owns the selection
    bool m_published = false;
    bool m_readersPublished = false;
};
