#pragma once

#include "plugins/orvex_plugin.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class TLetterModel;

// ILetterModel over one key, made afresh for every service use. It never owns the key. The host
// detaches it when the use ends: a plug-in that kept the interface then reads the "without a key"
// answers and its setters do nothing, so no call can reach a key that was freed meanwhile. Calls from a
// thread other than the GUI thread are answered as without a key too: the key may only be touched
// where the keyboard works on it.
//
// The host holds the wrapper until HostRelease; the plug-in's references (AddRef, Release, also
// QueryInterface) are counted apart, and a plug-in that releases more often than it took references
// cannot free the wrapper under the host. The wrapper frees itself when both have let go.
class TLetterModelIntfWrapper
{
public:
    // A wrapper held by the host.
    static TLetterModelIntfWrapper* Create(TLetterModel* key);

    ILetterModel* Interface()
    {
        return &m_object.iface;
    }
    // Detaches the key and gives up the host's hold; the wrapper may be gone afterwards.
    void HostRelease();
    std::uint32_t AddRef();
    std::uint32_t Release();

    // The wrapper behind an ILetterModel this class handed out.
    static TLetterModelIntfWrapper* of(ILetterModel* iface)
    {
        return reinterpret_cast<Object*>(iface)->wrapper;
    }
    // The key for a call: null when detached or off the GUI thread.
    TLetterModel* key() const;

    struct Object
    {
        ILetterModel iface;
        TLetterModelIntfWrapper* wrapper;
    };

private:
    explicit TLetterModelIntfWrapper(TLetterModel* key);
    ~TLetterModelIntfWrapper() = default;
    friend struct std::default_delete<TLetterModelIntfWrapper>;

    Object m_object;
    std::atomic<TLetterModel*> m_key;
    std::mutex m_mutex;
    std::uint32_t m_references = 0;
    bool m_hostHolds = true;
};
