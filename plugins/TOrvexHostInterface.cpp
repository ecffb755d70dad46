/*
 * Fills IOrvexHost's function table with lambdas that find their TOrvexHostInterface through the
 * Object holding the interface, then run the operation on the GUI thread through its
 * GuiThreadCalls. Queries and plain commands go through onGuiThread, which returns a zero value
 * when the call was not run. Key events and modifier changes go through inTurn, which queues them
 * behind click delivery in DeliveryControl. AddRef and Release count nothing, and the destructor
 * closes the calls.
 */
#include "plugins/TOrvexHostInterface.h"

#include "plugins/BStr.h"
#include "plugins/DeliveryControl.h"
#include "plugins/OrvexHostActions.h"

#include <cstring>
#include <type_traits>

namespace {

TOrvexHostInterface& hostOf(IOrvexHost* self)
{
    // Works because the constructor puts iface first in Object with the host pointer right after
    // it.
    return *reinterpret_cast<TOrvexHostInterface::Object*>(self)->host;
}

// Runs one operation on the GUI thread; 0 (false) when it could not run.
template <class Operation>
auto onGuiThread(IOrvexHost* self, Operation operation)
{
    TOrvexHostInterface& host = hostOf(self);
    using Result = std::invoke_result_t<Operation, OrvexHostActions&>;
    if constexpr (std::is_void_v<Result>) {
        host.Calls().Run([&] {
            operation(host.Actions());
        });
    } else {
        // Value-initialised, so a call that Run does not carry out returns 0 or false.
        Result result{};
        host.Calls().Run([&] {
            result = operation(host.Actions());
        });
        return result;
    }
}

// A key event or a change of the modifier keys. Called on the GUI thread (by a service at a hook, which
// may be in the middle of a click) it runs at once, as part of what called the hook. From a thread of
// the plug-in's own it waits for its turn behind the clicks being delivered: a click's character may be
// typed with modifiers held that its delivery releases only after a wait, and a key event between would
// go out with them.
template <class Operation>
void inTurn(IOrvexHost* self, Operation operation)
{
    TOrvexHostInterface& host = hostOf(self);
    // The first function is the work, holding its own copy of operation; the second hands a call
    // and its end notice to the delivery, which runs the call in turn.
    host.Calls().RunInTurn(
        [&host, operation] {
            operation(host.Actions());
        },
        [&host](std::function<void()> call, std::function<void()> ended) {
            // Whatever bool the delivery passes, this wrapper calls ended the same way.
            host.Actions().Delivery().RunInTurn(std::move(call), [ended = std::move(ended)](bool) {
                ended();
            });
        });
}

HRESULT queryInterface(IOrvexHost* self, const OrvexGuid* iid, void** object)
{
    if (!object)
        return ORVEX_E_POINTER;
    // Unlike ILetterModel, no reference is added, since counting does nothing here; other or null
    // iids clear *object.
    if (iid
        && (std::memcmp(iid, &IID_IUnknown, sizeof(OrvexGuid)) == 0
            || std::memcmp(iid, &IID_IOrvexHost, sizeof(OrvexGuid)) == 0)) {
        *object = self;
        return ORVEX_S_OK;
    }
    *object = nullptr;
    return ORVEX_E_NOINTERFACE;
}

std::uint32_t noCount(IOrvexHost*)
{
    // Both AddRef and Release answer 1 whatever the plug-in does.
    return 1;
}

// Filled by position in IOrvexHostVtbl order; captureless lambdas convert to its function pointers
// only when their parameter and return types match exactly.
const IOrvexHostVtbl kVtbl = {
    queryInterface,
    noCount,
    noCount,
    [](IOrvexHost* self, std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) {
        // The arguments are copied into the operation by [=], and inTurn copies that operation
        // again into the work it queues.
        inTurn(self, [=](OrvexHostActions& a) {
            a.Delivery().SendKeyEvent(vk, scan, flags, extraInfo);
        });
    },
    [](IOrvexHost* self) {
        // Reading goes through onGuiThread, not inTurn, so it does not wait behind clicks being
        // delivered.
        return onGuiThread(self, [](OrvexHostActions& a) {
            return a.Delivery().GetModifierState();
        });
    },
    [](IOrvexHost* self, std::uint8_t state) {
        inTurn(self, [=](OrvexHostActions& a) {
            a.Delivery().PressModifiers(state);
        });
    },
    [](IOrvexHost* self) {
        inTurn(self, [](OrvexHostActions& a) {
            a.Delivery().ReleaseModifiers();
        });
    },
    [](IOrvexHost* self) {
        onGuiThread(self, [](OrvexHostActions& a) {
            a.ArrangeSideButtons();
        });
    },
    [](IOrvexHost* self) {
        onGuiThread(self, [](OrvexHostActions& a) {
            a.RefreshToggleStates();
        });
    },
    [](IOrvexHost* self) {
        onGuiThread(self, [](OrvexHostActions& a) {
            a.KeepOnTop();
        });
    },
    [](IOrvexHost* self) {
        onGuiThread(self, [](OrvexHostActions& a) {
            a.SmallMode();
        });
    },
    [](IOrvexHost* self) {
        onGuiThread(self, [](OrvexHostActions& a) {
            a.NormalMode();
        });
    },
    [](IOrvexHost* self) {
        onGuiThread(self, [](OrvexHostActions& a) {
            a.LoadOptions();
        });
    },
    [](IOrvexHost* self, BSTR fileName) -> std::uint8_t {
        // Copied before the call: the caller keeps its string.
        const QString name = BStrToQString(fileName);
        // A call that did not run gives 0 through the declared uint8_t return type.
        return onGuiThread(self, [&](OrvexHostActions& a) {
            return a.LoadLayoutFile(name);
        });
    },
    [](IOrvexHost* self, BSTR uniqueId) -> std::uint8_t {
        const QString id = BStrToQString(uniqueId);
        return onGuiThread(self, [&](OrvexHostActions& a) {
            return a.SetLayoutByUniqueId(id);
        });
    },
    [](IOrvexHost* self) -> std::uint8_t {
        return onGuiThread(self, [](OrvexHostActions& a) {
            return a.Delivery().AutoActivate();
        });
    },
    [](IOrvexHost* self, std::uint8_t value) {
        onGuiThread(self, [=](OrvexHostActions& a) {
            // Any non-zero byte counts as true; 2, for example, turns it on.
            a.Delivery().SetAutoActivate(value != 0);
        });
    },
    [](IOrvexHost* self) {
        // The cast makes the lambda return uint32_t, which the table's pointer type needs; a call
        // that did not run gives 0.
        return static_cast<std::uint32_t>(onGuiThread(self, [](OrvexHostActions& a) {
            return a.Delivery().CurrentWindowHandle();
        }));
    },
    [](IOrvexHost* self, std::uint32_t window) {
        onGuiThread(self, [=](OrvexHostActions& a) {
            a.Delivery().SetCurrentWindowHandle(window);
        });
    },
    [](IOrvexHost* self) {
        return static_cast<std::uint32_t>(onGuiThread(self, [](OrvexHostActions& a) {
            return a.Delivery().CurrentFocusHandle();
        }));
    },
    [](IOrvexHost* self, std::uint32_t window) {
        onGuiThread(self, [=](OrvexHostActions& a) {
            a.Delivery().SetCurrentFocusHandle(window);
        });
    },
    [](IOrvexHost* self) {
        // There is no declared return type, so this compiles only if SimulateKind yields exactly
        // uint8_t.
        return onGuiThread(self, [](OrvexHostActions& a) {
            return a.Delivery().SimulateKind();
        });
    },
    [](IOrvexHost* self, std::uint8_t kind) {
        onGuiThread(self, [=](OrvexHostActions& a) {
            // kind is passed on unchecked.
            a.Delivery().SetSimulateKind(kind);
        });
    },
    [](IOrvexHost* self) -> std::uint8_t {
        return onGuiThread(self, [](OrvexHostActions& a) {
            return a.Delivery().RepeatedSimulation();
        });
    },
    [](IOrvexHost* self, std::uint8_t value) {
        onGuiThread(self, [=](OrvexHostActions& a) {
            a.Delivery().SetRepeatedSimulation(value != 0);
        });
    },
    [](IOrvexHost* self) -> std::uint8_t {
        return onGuiThread(self, [](OrvexHostActions& a) {
            return a.Delivery().StupidEdit();
        });
    },
    [](IOrvexHost* self, std::uint8_t value) {
        onGuiThread(self, [=](OrvexHostActions& a) {
            a.Delivery().SetStupidEdit(value != 0);
        });
    },
};

} // namespace

TOrvexHostInterface::TOrvexHostInterface(OrvexHostActions& actions)
    : m_object{{&kVtbl}, this}
    , m_actions(actions)
{}

TOrvexHostInterface::~TOrvexHostInterface()
{
    // Closed first, so calls from a plug-in's other threads arriving now are answered with 0 and
    // no longer reach m_actions.
    m_calls.Close();
}
