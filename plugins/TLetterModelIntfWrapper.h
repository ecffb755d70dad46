#pragma once

#include "plugins/orvex_plugin.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class TLetterModel;

// ILetterModel over one key, attached to it for each service use. It never owns the key. The host
// detaches it when the use ends: a plug-in that kept the interface (with or without AddRef) then reads
// the "without a key" answers and its setters do nothing, so no call can reach a key that was freed
// meanwhile. Calls from a thread other than the GUI thread are answered as without a key too: the key
// may only be touched where the keyboard works on it.
//
// The wrapper's memory belongs to the TLetterModelIntfWrappers of the plug-in it was handed to and stays
// until that plug-in is unloaded: a plug-in may keep the pointer without a reference and call it later.
// AddRef and Release count (QueryInterface too) and free nothing.
class TLetterModelIntfWrapper
{
public:
    explicit TLetterModelIntfWrapper(std::weak_ptr<TLetterModel> key);
    TLetterModelIntfWrapper(const TLetterModelIntfWrapper&) = delete;
    TLetterModelIntfWrapper& operator=(const TLetterModelIntfWrapper&) = delete;

    ILetterModel* Interface()
    {
        return &m_object.iface;
    }
    // Attaches the key for a use of the wrapper.
    void Attach(std::weak_ptr<TLetterModel> key);
    // Detaches the key: the use has ended.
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
    Object m_object;
    // Empty once the use has ended, and expired when the layout has freed the key meanwhile (a service
    // may load another layout through the host while the key is in use). Touched on the GUI thread only.
    std::weak_ptr<TLetterModel> m_key;
    std::atomic<std::uint32_t> m_references = 0;
};

// Every key model handed to one plug-in, kept (detached once its use is over) until the plug-in is
// unloaded. One per key and service: a service is handed the same model each time it is called for the
// same key, so the memory follows the keys a plug-in has seen, not the clicks. A kept model answers like
// a key-less one except while its own service is called for its key again.
class TLetterModelIntfWrappers
{
public:
    // The wrapper of key and service, attached to key for one service use; without a key, the one
    // key-less wrapper.
    TLetterModelIntfWrapper* Create(TLetterModel* key, int service);
    std::size_t Count() const
    {
        return m_wrappers.size();
    }

private:
    using Use = std::pair<int, std::weak_ptr<TLetterModel>>;
    struct UseLess
    {
        bool operator()(const Use& a, const Use& b) const
        {
            if (a.first != b.first)
                return a.first < b.first;
            return std::owner_less<>()(a.second, b.second);
        }
    };
    // A map: its elements never move, so the interfaces handed out stay where they are. A key that has
    // gone keeps its entry: the plug-in may still hold its model.
    std::map<Use, TLetterModelIntfWrapper, UseLess> m_wrappers;
    TLetterModelIntfWrapper m_keyless{{}};
};
