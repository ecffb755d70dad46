/*
 * Routes keyboard events to plug-in services. BuildServiceHooks sorts each loaded plug-in's
 * services into per-hook lists or into the always-running list. Every Notify, Ask, Filter and
 * Query call funnels into dispatch, which runs each listed service with inputs from a callback and
 * hands its outputs to an answer callback. The manager's replace and unload signals drive Clear
 * and Build, and open or close the host's call gate around them. A per-hook running flag blocks
 * re-entry, and the key is fetched again through a weak reference before each service, because a
 * service may free it.
 */
#include "plugins/PlugInHookDispatch.h"

#include "layout/TLetterModel.h"
#include "plugins/BStr.h"
#include "plugins/PlugInLog.h"
#include "plugins/TKwPlugInManager.h"
#include "plugins/TLetterModelIntfWrapper.h"
#include "plugins/TOrvexHostInterface.h"

#include <QScopeGuard>

#include <utility>

namespace {

// Hook ids are used as offsets from kFirstId into m_lists and m_running, so any id outside
// kFirstId..kLastId is ignored everywhere in this file.
constexpr int kFirstId = ORVEX_HOOK_AFTER_LETTER_CLICK;
constexpr int kLastId = ORVEX_HOOK_TOGGLE_STATE;

// These kinds are filed into hook lists by id. The layout-provider id is excluded separately in
// BuildServiceHooks.
bool isHookKind(std::uint8_t kind)
{
    return kind == PISK_Simple || kind == PISK_Input || kind == PISK_Output || kind == PISK_InOutput;
}

// These kinds are started once when the lists are built and kept running until the lists are
// cleared, instead of being run per hook use.
bool isAlwaysRunningKind(std::uint8_t kind)
{
    return kind == PISK_Persistent || kind == PISK_Background;
}

// Treats a pointer-sized value, such as a service output, as a BStr and converts it to a QString.
// The value must point to such a string.
QString textAt(std::intptr_t pointer)
{
    return BStrToQString(reinterpret_cast<const OrvexChar16*>(pointer));
}

// A key hook's inputs: the key's type and key code, the key's interface, then the extra value if any
// (negative: none).
std::vector<std::intptr_t> keyInputs(const TLetterModel* key, std::intptr_t keyInterface, std::intptr_t extra)
{
    // With no key, the type falls back to ltSimpleKey and the key code to 0, so services still get
    // the same input positions.
    std::vector<std::intptr_t> values{
        key ? key->LetterType : ltSimpleKey,
        key ? key->VirtualKeyCode() : 0,
        keyInterface,
    };
    // Example: AskBeforeAction passes extra 1 or 0, which gives four inputs. notifyWithKey's
    // default of -1 gives three.
    if (extra >= 0)
        values.push_back(extra);
    return values;
}

} // namespace

// Hooks the manager's list replacement: before it, whether lists were built is remembered and they
// are cleared; after it, they are rebuilt only if they had been built. Unloading opens or closes
// the host's call gate.
PlugInHookDispatch::PlugInHookDispatch(TKwPlugInManager& manager, TOrvexHostInterface& host)
    : m_manager(manager)
    , m_host(host)
{
    // Clearing here, while the old plug-ins still exist, lets DoneService reach them. m_built is
    // read first because ClearServiceHooks resets it.
    m_beforeReplace = QObject::connect(&manager, &TKwPlugInManager::plugInListAboutToBeReplaced, &manager, [this] {
        m_rebuildAfterReplace = m_built;
        ClearServiceHooks();
    });
    m_afterReplace = QObject::connect(&manager, &TKwPlugInManager::plugInListReplaced, &manager, [this] {
        // std::exchange reads and resets the flag in one step, so a later replacement without
        // built lists does not rebuild.
        if (std::exchange(m_rebuildAfterReplace, false))
            BuildServiceHooks();
    });
    // While plug-ins are unloaded, calls from their threads are let go without effect.
    m_unloading = QObject::connect(&manager, &TKwPlugInManager::unloadingPlugIns, &manager, [this](bool started) {
        // The gate reopens only when lists are built. Otherwise it stays closed until
        // StartBackgroundServices opens it.
        if (started)
            m_host.Calls().Close();
        else if (m_built)
            m_host.Calls().Open();
    });
}

// The connections use the manager as their context object, so they are cut here explicitly.
// Otherwise their lambdas could still run on this object after it is gone.
PlugInHookDispatch::~PlugInHookDispatch()
{
    QObject::disconnect(m_beforeReplace);
    QObject::disconnect(m_afterReplace);
    QObject::disconnect(m_unloading);
}

const std::vector<PlugInHookDispatch::HookEntry>& PlugInHookDispatch::HookList(int id) const
{
    static const std::vector<HookEntry> none;
    // Out-of-range ids get a shared empty list, so callers can iterate without checking.
    if (id < kFirstId || id > kLastId)
        return none;
    return m_lists[static_cast<std::size_t>(id - kFirstId)];
}

void PlugInHookDispatch::ClearServiceHooks()
{
    // Services are stopped only if they were started, so calling Clear twice in a row does nothing
    // to the plug-ins the second time.
    if (m_built)
        StopBackgroundServices();
    m_built = false;
    for (auto& list : m_lists)
        list.clear();
    m_alwaysRunning.clear();
}

void PlugInHookDispatch::BuildServiceHooks()
{
    // Clearing first stops services started by an earlier build before they are started again.
    ClearServiceHooks();
    for (int p = 0; p < m_manager.Count(); ++p) {
        TKwPlugInInterface& plugIn = *m_manager.PlugIns(p);
        // Asked anew, but never beyond the services the plug-in had when it was loaded.
        const int count = std::min(plugIn.ServiceCountNow(), plugIn.ServiceCount());
        for (int s = 0; s < count; ++s) {
            const int id = plugIn.ServiceID(s);
            const std::uint8_t kind = plugIn.ServiceKind(s);
            // Always-running kinds go to their own list whatever their id. Hook kinds are filed by
            // id, and the layout-provider id is left out because AskLayoutProviders runs those
            // services directly.
            if (isAlwaysRunningKind(kind))
                m_alwaysRunning.push_back({p, s});
            else if (isHookKind(kind) && id >= kFirstId && id <= kLastId && id != ORVEX_HOOK_LAYOUT_PROVIDER)
                m_lists[static_cast<std::size_t>(id - kFirstId)].push_back({p, s});
        }
    }
    // Services start before m_built is set. StartBackgroundServices opens the call gate first, so
    // services can call the host while they start.
    StartBackgroundServices();
    m_built = true;
}

void PlugInHookDispatch::StartBackgroundServices()
{
    m_host.Calls().Open();
    for (const HookEntry& entry : m_alwaysRunning) {
        TKwPlugInInterface* plugIn = m_manager.PlugIns(entry.plugIn);
        // Entries are positions recorded at build time. An entry is skipped when the manager has
        // no plug-in at that position or Services reports nothing for the index.
        if (!plugIn || !plugIn->Services(entry.service))
            continue;
        plugIn->InitService(entry.service);
        // Background services get the host interface and are left running. Their DoneService comes
        // only in StopBackgroundServices.
        plugIn->ExecuteService(entry.service, m_host.Interface());
    }
}

void PlugInHookDispatch::StopBackgroundServices()
{
    // First: a service thread that waits for a host call must not hold up its own stop.
    m_host.Calls().Close();
    for (const HookEntry& entry : m_alwaysRunning) {
        TKwPlugInInterface* plugIn = m_manager.PlugIns(entry.plugIn);
        if (plugIn && plugIn->Services(entry.service))
            plugIn->DoneService(entry.service);
    }
}

// Runs every Output service with the layout-provider id once, without a host interface. Four
// outputs are read in order: layout text, display name, a third output that is not kept, and
// unique id.
std::vector<PlugInHookPoints::ProvidedLayout> PlugInHookDispatch::AskLayoutProviders()
{
    std::vector<ProvidedLayout> layouts;
    for (int p = 0; p < m_manager.Count(); ++p) {
        TKwPlugInInterface& plugIn = *m_manager.PlugIns(p);
        // Uses ServiceCount and not the hook lists, so this works whether or not BuildServiceHooks
        // has run.
        for (int s = 0; s < plugIn.ServiceCount(); ++s) {
            if (plugIn.ServiceKind(s) != PISK_Output || plugIn.ServiceID(s) != ORVEX_HOOK_LAYOUT_PROVIDER)
                continue;
            plugIn.InitService(s);
            plugIn.ExecuteService(s, nullptr);
            // A provider with any other output count is logged and skipped, but it still gets
            // DoneService below.
            if (plugIn.ServiceOutputCount(s) == 4) {
                ProvidedLayout layout;
                layout.LayoutText = textAt(plugIn.GetServiceOutput(s, 0));
                layout.DisplayName = textAt(plugIn.GetServiceOutput(s, 1));
                plugIn.GetServiceOutput(s, 2);
                layout.UniqueId = textAt(plugIn.GetServiceOutput(s, 3));
                // An empty display name gets a placeholder, so the layout can still be listed.
                if (layout.DisplayName.isEmpty())
                    layout.DisplayName = QStringLiteral("<unbekannter Layoutname>");
                layouts.push_back(std::move(layout));
            } else {
                qCInfo(lcPlugIns).noquote() << plugIn.FileName << QStringLiteral("liefert kein Layout.");
            }
            plugIn.DoneService(s);
        }
    }
    return layouts;
}

void PlugInHookDispatch::dispatch(int id, TLetterModel* key, const Inputs& inputs, const Answer& answer)
{
    // A service that sends a key through the host from inside this hook (hook 19 calling KeyEvent)
    // would otherwise come back here, and again, without end: the inner call passes the hook by, and
    // the hook answers as without services.
    if (id < kFirstId || id > kLastId)
        return;
    // The flag is per hook id, so a service may still trigger other hooks from inside this one.
    bool& running = m_running[static_cast<std::size_t>(id - kFirstId)];
    if (running)
        return;
    running = true;
    // The scope guard clears the flag on every exit, including an exception thrown from a service
    // call or a callback.
    const auto done = qScopeGuard([&running] {
        running = false;
    });
    // A copy: a service may show the keyboard window through the host, which rebuilds the lists.
    const std::vector<HookEntry> list = HookList(id);
    // Looked up for each use: a service may load another layout through the host, which frees the key.
    const std::weak_ptr<TLetterModel> keyHandle = key ? key->WeakReference() : std::weak_ptr<TLetterModel>();
    for (const HookEntry& entry : list) {
        // This is null once the key is freed. The inputs callback then sees a null key, and
        // keyInputs falls back to its defaults.
        key = keyHandle.lock().get();
        TKwPlugInInterface* plugIn = m_manager.PlugIns(entry.plugIn);
        if (!plugIn || !plugIn->Services(entry.service))
            continue;
        const int s = entry.service;
        // The wrapper set is created per plug-in on first use. Each service use gets a fresh
        // wrapper for the current key.
        if (!plugIn->HandedKeyModels)
            plugIn->HandedKeyModels = std::make_shared<TLetterModelIntfWrappers>();
        TLetterModelIntfWrapper* wrapper = plugIn->HandedKeyModels->Create(key);
        plugIn->InitService(s);
        // Inputs are computed per service after InitService. A callback that passes a running
        // value, as in FilterLetterText, therefore hands each service the previous service's
        // result.
        const std::vector<std::intptr_t> values = inputs(key, reinterpret_cast<std::intptr_t>(wrapper->Interface()));
        for (std::size_t i = 0; i < values.size(); ++i)
            plugIn->SetServiceInput(s, static_cast<int>(i), values[i]);
        plugIn->ExecuteService(s, m_host.Interface());
        // The answer runs before DoneService, while the service's outputs can still be read. The
        // read function is only meaningful during that call.
        if (answer) {
            answer(plugIn->ServiceOutputCount(s), [plugIn, s](int output) {
                return plugIn->GetServiceOutput(s, output);
            });
        }
        plugIn->DoneService(s);
        wrapper->HostRelease();
    }
}

void PlugInHookDispatch::notifyWithKey(int id, TLetterModel* key, std::intptr_t extra)
{
    dispatch(id, key, [extra](TLetterModel* live, std::intptr_t keyInterface) {
        return keyInputs(live, keyInterface, extra);
    });
}

bool PlugInHookDispatch::ask(int id, TLetterModel* key, std::intptr_t extra)
{
    // This stays true when the hook has no services, so the action goes on by default.
    bool goOn = true;
    dispatch(
        id,
        key,
        [extra](TLetterModel* live, std::intptr_t keyInterface) {
            return keyInputs(live, keyInterface, extra);
        },
        [&goOn](int count, const auto& read) {
            // The last service decides; one without outputs says "go on".
            goOn = count < 1 || static_cast<std::uint16_t>(read(0)) != 0;
        });
    return goOn;
}

void PlugInHookDispatch::NotifyAfterLetterClick(TLetterModel* key)
{
    notifyWithKey(ORVEX_HOOK_AFTER_LETTER_CLICK, key);
}

void PlugInHookDispatch::NotifyBeforeLetterClick(TLetterModel* key)
{
    notifyWithKey(ORVEX_HOOK_BEFORE_LETTER_CLICK, key);
}

void PlugInHookDispatch::NotifyBeforeFocusChange(TLetterModel* key)
{
    // Text sent without a key (automation) brings the target forward too; these hooks are about keys.
    if (key)
        notifyWithKey(ORVEX_HOOK_BEFORE_FOCUS_CHANGE, key);
}

void PlugInHookDispatch::NotifyAfterFocusChange(TLetterModel* key)
{
    // Focus changes without a key are skipped here too.
    if (key)
        notifyWithKey(ORVEX_HOOK_AFTER_FOCUS_CHANGE, key);
}

bool PlugInHookDispatch::AskBeforeAction(TLetterModel* key, bool flag)
{
    // The flag reaches services as the fourth input, 1 or 0.
    return ask(ORVEX_HOOK_BEFORE_ACTION, key, flag ? 1 : 0);
}

void PlugInHookDispatch::NotifyPlugInAction(TLetterModel* key, bool flag)
{
    notifyWithKey(ORVEX_HOOK_PLUGIN_ACTION, key, flag ? 1 : 0);
}

bool PlugInHookDispatch::AskBeforeActionKey(TLetterModel* key)
{
    // -1 leaves out the extra input, so services see three inputs.
    return ask(ORVEX_HOOK_BEFORE_ACTION_KEY, key, -1);
}

void PlugInHookDispatch::NotifyAfterActionKey(TLetterModel* key)
{
    notifyWithKey(ORVEX_HOOK_AFTER_ACTION_KEY, key);
}

std::uint8_t PlugInHookDispatch::FilterVirtualKey(std::uint8_t vk)
{
    std::uint8_t sent = vk;
    dispatch(
        ORVEX_HOOK_VIRTUAL_KEY,
        nullptr,
        [vk](TLetterModel*, std::intptr_t) {
            // Only the key code is passed. There is no key, so no key interface goes in.
            return std::vector<std::intptr_t>{vk};
        },
        [&sent, vk](int count, const auto& read) {
            // Every service sees the key as asked for; the last one decides.
            sent = count >= 1 ? static_cast<std::uint8_t>(read(0)) : vk;
        });
    return sent;
}

QString PlugInHookDispatch::FilterLetterText(TLetterModel* key, const QString& text)
{
    // current carries each service's answer into the next service's input. The utf16 pointer stays
    // valid through ExecuteService, because current changes only in the answer afterwards.
    QString current = text;
    dispatch(
        ORVEX_HOOK_LETTER_TEXT,
        key,
        [&current](TLetterModel*, std::intptr_t keyInterface) {
            return std::vector<std::intptr_t>{keyInterface, reinterpret_cast<std::intptr_t>(current.utf16())};
        },
        [&current, &text](int count, const auto& read) {
            // A service without outputs falls back to the original text, which drops earlier
            // services' changes.
            current = count >= 1 ? textAt(read(0)) : text;
        });
    return current;
}

void PlugInHookDispatch::NotifyAfterTextKey(TLetterModel* key)
{
    notifyWithKey(ORVEX_HOOK_AFTER_TEXT_KEY, key);
}

void PlugInHookDispatch::NotifyBeforeKeyEvents(TLetterModel* key, std::uint8_t vk, std::uint8_t flag)
{
    dispatch(ORVEX_HOOK_BEFORE_KEY_EVENTS, key, [vk, flag](TLetterModel*, std::intptr_t keyInterface) {
        // The last two inputs are always 0.
        return std::vector<std::intptr_t>{keyInterface, vk, flag, 0, 0};
    });
}

void PlugInHookDispatch::NotifyAfterKeyEvents(TLetterModel* key, std::uint8_t vk, std::uint8_t flag)
{
    dispatch(ORVEX_HOOK_AFTER_KEY_EVENTS, key, [vk, flag](TLetterModel*, std::intptr_t keyInterface) {
        return std::vector<std::intptr_t>{keyInterface, vk, flag, 0, 0};
    });
}

bool PlugInHookDispatch::QueryToggleState(TLetterModel* key, bool& active)
{
    bool changed = false;
    // state carries each service's value into the next service's input. active is written only
    // when some service reported a change.
    std::uint8_t state = active ? 1 : 0;
    dispatch(
        ORVEX_HOOK_TOGGLE_STATE,
        key,
        [&state](TLetterModel*, std::intptr_t keyInterface) {
            return std::vector<std::intptr_t>{keyInterface, state};
        },
        [&state, &changed](int count, const auto& read) {
            // Services with anything other than exactly two outputs leave state and changed
            // untouched.
            if (count != 2)
                return;
            state = static_cast<std::uint8_t>(read(0));
            // state is taken from every two-output service, whether or not it reports a change,
            // and changed stays set once set. Example: A answers (1,1) and B answers (0,0); the
            // result is true with active false.
            if (static_cast<std::uint8_t>(read(1)) != 0)
                changed = true;
        });
    if (changed)
        active = state != 0;
    return changed;
}
