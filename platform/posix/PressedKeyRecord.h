#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The keycodes a keyboard has pressed on the X server and not yet released, in a page of memory it
// shares with its watcher program: what the watcher releases when the keyboard dies without releasing
// them itself. No Qt: both programs use it.
//
// Writing costs a store into memory, no system call and no request to the X server, so that every key
// event can be recorded. The keyboard marks a keycode before its press goes out and clears it only once
// the server has its release (after a sync): the record always names every key the keyboard may hold.
// It may name one more, pressed in the instant before the keyboard died and never sent: the watcher
// releases only keys the server reports down.
class PressedKeyRecord
{
public:
    static constexpr std::uint32_t KeycodeCount = 256;

    // The keyboard's record, in a new anonymous shared memory file; nullptr (errno set) when the
    // system refuses one.
    static std::unique_ptr<PressedKeyRecord> create();
    // The watcher's view of the record behind descriptor (taken over); nullptr when it is not one.
    static std::unique_ptr<PressedKeyRecord> open(int descriptor);
    ~PressedKeyRecord();

    PressedKeyRecord(const PressedKeyRecord&) = delete;
    PressedKeyRecord& operator=(const PressedKeyRecord&) = delete;

    // The memory file, to hand to the watcher (close-on-exec in this process).
    int descriptor() const
    {
        return m_descriptor;
    }

    // Keycodes outside 0..255 are ignored: the X protocol has none.
    void setPressed(std::uint32_t keycode, bool pressed);
    std::vector<std::uint32_t> pressed() const;

private:
    PressedKeyRecord(int descriptor, std::uint8_t* keys, bool writable);

    int m_descriptor = -1;
    std::uint8_t* m_keys = nullptr; // one byte per keycode, read and written through std::atomic_ref
    bool m_writable = false;
};
