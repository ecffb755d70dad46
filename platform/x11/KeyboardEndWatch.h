#pragma once

#include <chrono>
#include <memory>

class PressedKeyRecord;
struct _XDisplay;

// The watcher's work for one keyboard: wait for its end, then undo what it left on the X server. After a
// crash or SIGKILL it releases the keys the keyboard held and restores the spare keycodes it had mapped.
// An orderly end releases the keys and restores what the programs have read; a record it leaves names
// keycodes that programs may still read keystrokes on, and those the watcher restores once the programs
// listed beside the record have read them (X11SpareKeyReaderWait).
class KeyboardEndWatch
{
public:
    struct Undone
    {
        int releasedKeys = 0;
        int restoredKeycodes = 0;
    };

    // display: the watcher's own connection to the keyboard's display; record: the atom of the keyboard's
    // spare-key record, whose selection the keyboard owns while its connection is open; lifeDescriptor:
    // the read end of a pipe whose write end only the keyboard's process holds.
    KeyboardEndWatch(_XDisplay* display,
                     unsigned long record,
                     std::unique_ptr<PressedKeyRecord> pressed,
                     int lifeDescriptor);
    ~KeyboardEndWatch();

    // Returns once the keyboard's connection is closed on the server. Only then has the server carried
    // out every request the keyboard sent (it reads a connection to its end before it closes it), so
    // that nothing the keyboard pressed can arrive after the undoing. Should the connection outlive the
    // keyboard's process (another process holding its socket), it returns that long after the pipe
    // closed.
    void waitForEnd(std::chrono::milliseconds afterProcessEnd);

    // Releases every key the keyboard recorded as pressed that the server has down, and restores the
    // spare keycodes of this keyboard and of every other ended one (never those of a running one).
    //
    // With programs listed beside this keyboard's record that may still read keystrokes typed on its
    // keycodes, the keys are released and other keyboards' keycodes restored at once, but this keyboard's
    // only once each of those programs has answered a _NET_WM_PING sent now or its window is destroyed;
    // meanwhile the watcher owns the record's selection, so that a keyboard started meanwhile leaves the
    // record alone. Without a time limit: a program that cannot be asked (Tk, xterm) holds the keycodes
    // until its window is destroyed, since a keycode restored before the program has read a keystroke
    // typed on it makes that keystroke type nothing.
    Undone undo();

private:
    // The window that owns the record's selection, watched for its destruction; 0 when there is none.
    unsigned long watchOwner();
    int releaseKeys();
    int restoreSpareKeys();
    // Makes a window of ours the owner of the record's selection, if the record is still there.
    bool takeOverRecord();

    _XDisplay* m_display;
    unsigned long m_record;
    std::unique_ptr<PressedKeyRecord> m_pressed;
    int m_lifeDescriptor;
    unsigned long m_heir = 0; // our window that owns the record's selection while the programs read
};
