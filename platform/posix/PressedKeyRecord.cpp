#include "platform/posix/PressedKeyRecord.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Shared between two processes: a lock-free byte is free of any address.
static_assert(std::atomic_ref<std::uint8_t>::is_always_lock_free);

namespace {

constexpr off_t kSize = PressedKeyRecord::KeycodeCount;
constexpr unsigned kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

std::uint8_t* map(int descriptor, int protection)
{
    void* memory = ::mmap(nullptr, kSize, protection, MAP_SHARED, descriptor, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(memory);
}

} // namespace

std::unique_ptr<PressedKeyRecord> PressedKeyRecord::create()
{
    const int descriptor = ::memfd_create("orvex-pressed-keys", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (descriptor < 0)
        return nullptr;
    // Sealed at its size, so that the watcher's mapping can never lose its pages (SIGBUS).
    std::uint8_t* keys = nullptr;
    if (::ftruncate(descriptor, kSize) == 0 && ::fcntl(descriptor, F_ADD_SEALS, kSeals) == 0)
        keys = map(descriptor, PROT_READ | PROT_WRITE);
    if (!keys) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return nullptr;
    }
    return std::unique_ptr<PressedKeyRecord>(new PressedKeyRecord(descriptor, keys, true));
}

std::unique_ptr<PressedKeyRecord> PressedKeyRecord::open(int descriptor)
{
    // Only a sealed memory file of the right size: a file another program could shrink under the
    // mapping would end the watcher with SIGBUS.
    // F_GET_SEALS fails (-1, all bits set) on a file that cannot be sealed.
    struct stat status = {};
    const int seals = ::fcntl(descriptor, F_GET_SEALS);
    const bool isRecord = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == kSize
                          && seals >= 0 && (static_cast<unsigned>(seals) & kSeals) == kSeals;
    std::uint8_t* keys = isRecord ? map(descriptor, PROT_READ) : nullptr;
    if (!keys) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<PressedKeyRecord>(new PressedKeyRecord(descriptor, keys, false));
}

PressedKeyRecord::PressedKeyRecord(int descriptor, std::uint8_t* keys, bool writable)
    : m_descriptor(descriptor)
    , m_keys(keys)
    , m_writable(writable)
{}

PressedKeyRecord::~PressedKeyRecord()
{
    ::munmap(m_keys, kSize);
    ::close(m_descriptor);
}

void PressedKeyRecord::setPressed(std::uint32_t keycode, bool pressed)
{
    if (m_writable && keycode < KeycodeCount)
        std::atomic_ref<std::uint8_t>(m_keys[keycode]).store(pressed ? 1 : 0, std::memory_order_release);
}

std::vector<std::uint32_t> PressedKeyRecord::pressed() const
{
    std::vector<std::uint32_t> keycodes;
    for (std::uint32_t keycode = 0; keycode < KeycodeCount; ++keycode) {
        if (std::atomic_ref<std::uint8_t>(m_keys[keycode]).load(std::memory_order_acquire) != 0)
            keycodes.push_back(keycode);
    }
    return keycodes;
}
