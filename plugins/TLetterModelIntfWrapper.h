#pragma once

#include "plugins/orvex_plugin.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

class TLetterModel;

// ILetterModel over one key, made afresh for every service use. It never owns the key. The host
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
// unloaded. A few dozen bytes per service use with a key.
class TLetterModelIntfWrappers
{
public:
    // A wrapper attached to key, for one service use; without a key, the one key-less wrapper.
    TLetterModelIntfWrapper* Create(TLetterModel* key);
    std::size_t Count() const
    {
        return m_wrappers.size();
    }

private:
    // A deque: its elements never move, so the interfaces handed out stay where they are.
    std::deque<TLetterModelIntfWrapper> m_wrappers;
    TLetterModelIntfWrapper m_keyless{{}};
};
