#pragma once

#include <chrono>
#include <memory>

class PressedKeyRecord;
struct _XDisplay;

// The watcher's work for one keyboard: wait for its end, then undo what it left on the X server. An
// orderly end leaves nothing (the keyboard released its keys, restored its spare keycodes and deleted
// its record first), so the undoing has nothing to do then; after a crash or SIGKILL it releases the
// keys the keyboard held and restores the spare keycodes it had mapped.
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
    Undone undo();

private:
    // The window that owns the record's selection, watched for its destruction; 0 when there is none.
    unsigned long watchOwner();

    _XDisplay* m_display;
    unsigned long m_record;
    std::unique_ptr<PressedKeyRecord> m_pressed;
    int m_lifeDescriptor;
};
