/*
 * Builds the single table of automation members and looks members up in it. Small factories turn a
 * getter, a setter or an action into an AutomationMember with its D-Bus signatures and its call,
 * set, callDelayed or afterReply slots. part adapts functions on the keyboard parts to the
 * automation object. makeMembers fills the table in interface order. all() builds it once and
 * keeps it for the program's lifetime, and find() searches it by exact name and kind for the
 * dispatcher.
 */
#include "automation/AutomationMember.h"

#include "automation/AutomationError.h"
#include "automation/TOrvexAutomation.h"
#include "keyboard/FocusTimerControl.h"
#include "keyboard/LayoutControl.h"
#include "keyboard/feedback/ClickSoundControl.h"
#include "keyboard/placement/PlacementControl.h"
#include "keyboard/windows/SmallModeControl.h"
#include "plugins/DeliveryControl.h"

namespace {

using Kind = AutomationMember::Kind;
using A = TOrvexAutomation;
// The parts, each through the interface it implements: a member that is a part's own operation is bound
// here, straight to the part.
using K = KeyboardForAutomation;

// Binds f to the keyboard's parts.
template <typename R, typename... Args>
std::function<R(A&, Args...)> part(R (*f)(const K&, Args...))
{
    // The lambdas passed here carry a leading + so they decay to plain function pointers, which
    // lets R and Args be deduced. The result fetches a.Keyboard() on each call and forwards the
    // arguments.
    return [f](A& a, Args... args) {
        return f(a.Keyboard(), args...);
    };
}

// Builds a method without arguments or result. in and out stay empty, and the call ignores its
// argument list and answers an invalid QVariant, which the dispatcher turns into an empty reply.
AutomationMember method(const char* name, std::function<void(A&)> f)
{
    AutomationMember m;
    m.name = QString::fromLatin1(name);
    m.call = [f = std::move(f)](A& a, const QVariantList&) {
        f(a);
        return QVariant();
    };
    return m;
}

// A method with one text argument and a Boolean result.
AutomationMember textToBool(const char* name, std::function<bool(A&, const QString&)> f)
{
    AutomationMember m;
    m.name = QString::fromLatin1(name);
    m.in = QStringLiteral("s");
    m.out = QStringLiteral("b");
    // args.at(0) is present because the dispatcher calls only when the message signature equals
    // in, here "s".
    m.call = [f](A& a, const QVariantList& args) {
        return QVariant(f(a, args.at(0).toString()));
    };
    return m;
}

// Builds a method without arguments whose text result comes from a const member function of the
// automation object.
AutomationMember textResult(const char* name, QString (A::*f)() const)
{
    AutomationMember m;
    m.name = QString::fromLatin1(name);
    m.out = QStringLiteral("s");
    m.call = [f](A& a, const QVariantList&) {
        return QVariant((a.*f)());
    };
    return m;
}

// Builds a property from a getter and an optional setter of type T. The getter's value is wrapped
// with QVariant::fromValue. Without a setter the property is marked read-only, so a Set is refused
// before set would be reached.
template <typename T>
AutomationMember
property(const char* name, const char* type, std::function<T(A&)> get, std::function<void(A&, T)> set = nullptr)
{
    AutomationMember m;
    m.name = QString::fromLatin1(name);
    m.kind = Kind::Property;
    m.out = QString::fromLatin1(type);
    m.call = [get](A& a, const QVariantList&) {
        return QVariant::fromValue(get(a));
    };
    if (set) {
        // value<T>() receives a variant whose type the dispatcher has already matched against
        // type.
        m.set = [set](A& a, const QVariant& v) {
            set(a, v.value<T>());
        };
    } else {
        m.readOnly = true;
    }
    return m;
}

// Works like property<QString> but is always writable; the setter gets the variant as text.
AutomationMember
textProperty(const char* name, std::function<QString(A&)> get, std::function<void(A&, const QString&)> set)
{
    AutomationMember m;
    m.name = QString::fromLatin1(name);
    m.kind = Kind::Property;
    m.out = QStringLiteral("s");
    m.call = [get](A& a, const QVariantList&) {
        return QVariant(get(a));
    };
    m.set = [set](A& a, const QVariant& v) {
        set(a, v.toString());
    };
    return m;
}

// Left, Top, Width, Height, ClientWidth, ClientHeight of one window, names prefixed.
void addGeometry(std::vector<AutomationMember>& members, const char* prefix, A::Window window)
{
    // Each window gets six integer properties named prefix plus metric, so "Small" yields
    // SmallLeft through SmallClientHeight; the three calls in makeMembers add eighteen.
    static const std::pair<const char*, WindowMetric> metrics[] = {
        {"Left", WindowMetric::Left},
        {"Top", WindowMetric::Top},
        {"Width", WindowMetric::Width},
        {"Height", WindowMetric::Height},
        {"ClientWidth", WindowMetric::ClientWidth},
        {"ClientHeight", WindowMetric::ClientHeight},
    };
    for (const auto& [name, metric] : metrics) {
        AutomationMember m;
        m.name = QString::fromLatin1(prefix) + QString::fromLatin1(name);
        m.kind = Kind::Property;
        m.out = QStringLiteral("i");
        // metric is copied by an init-capture because C++17 does not let a structured binding be
        // captured directly. Both slots reread the window's metrics on each use, so nothing is
        // cached.
        m.call = [window, metric = metric](A& a, const QVariantList&) {
            return QVariant(a.Metrics(window).Metric(metric));
        };
        m.set = [window, metric = metric](A& a, const QVariant& v) {
            a.Metrics(window).SetMetric(metric, v.toInt());
        };
        members.push_back(std::move(m));
    }
}

// The order of the pushes is the order all() reports, and the property notifier follows the same
// order for its snapshots.
std::vector<AutomationMember> makeMembers()
{
    std::vector<AutomationMember> m;
    m.push_back(method("SmallMode", part(+[](const K& k) {
                           k.smallMode.EnterSmallMode();
                       })));
    m.push_back(method("NormalMode", &A::NormalMode));
    m.push_back(method("Show", &A::Show));
    m.push_back(method("Hide", &A::Hide));
    m.push_back(property<bool>("SearchEnabled",
                               "b",
                               part(+[](const K& k) {
                                   return k.focus.FocusTimerActive();
                               }),
                               &A::Set_SearchEnabled));
    // Answers when the text has gone out, so that a client's next call (SmallMode, Terminate) comes after it.
    AutomationMember simulate = method("Simulate", nullptr);
    simulate.in = QStringLiteral("s");
    simulate.call = nullptr;
    simulate.callDelayed = [](A& a, const QVariantList& args, AutomationMember::DelayedReply reply) {
        // The callback passes whether the text was delivered; false becomes an error with
        // SimulateEndedText and the Unexpected name. ended lives only inside the callback, so
        // reply must use the pointer before it returns.
        a.Simulate(args.at(0).toString(), [reply = std::move(reply)](bool delivered) {
            if (delivered) {
                reply(nullptr);
                return;
            }
            const AutomationError ended(A::SimulateEndedText);
            reply(&ended);
        });
    };
    m.push_back(std::move(simulate));
    m.push_back(
        property<std::int32_t>("CurrentFocusHandle", "i", &A::Get_CurrentFocusHandle, &A::Set_CurrentFocusHandle));
    m.push_back(
        property<std::int32_t>("CurrentWindowHandle", "i", &A::Get_CurrentWindowHandle, &A::Set_CurrentWindowHandle));
    m.push_back(property<bool>("StupidEdit",
                               "b",
                               part(+[](const K& k) {
                                   return k.delivery.StupidEdit();
                               }),
                               part(+[](const K& k, bool v) {
                                   k.delivery.SetStupidEdit(v);
                               })));
    m.push_back(property<bool>("RepeatedSimulation",
                               "b",
                               part(+[](const K& k) {
                                   return k.delivery.RepeatedSimulation();
                               }),
                               part(+[](const K& k, bool v) {
                                   k.delivery.SetRepeatedSimulation(v);
                               })));
    m.push_back(property<std::int32_t>("SimulateKind", "i", &A::Get_SimulateKind, &A::Set_SimulateKind));
    m.push_back(property<std::int32_t>("LetterStyle", "i", &A::Get_LetterStyle, &A::Set_LetterStyle));
    m.push_back(method("LoadOptions", part(+[](const K& k) {
                           k.window.ReadOptions();
                       })));
    addGeometry(m, "", A::Window::Keyboard);
    addGeometry(m, "Small", A::Window::Small);
    addGeometry(m, "Smallest", A::Window::Smallest);
    m.push_back(method("MoveUp", part(+[](const K& k) {
                           k.placement.MoveUp();
                       })));
    m.push_back(method("MoveDown", part(+[](const K& k) {
                           k.placement.MoveDown();
                       })));
    m.push_back(method("SmallMoveUp", part(+[](const K& k) {
                           k.smallMode.SmallMoveUp();
                       })));
    m.push_back(method("SmallMoveDown", part(+[](const K& k) {
                           k.smallMode.SmallMoveDown();
                       })));
    m.push_back(method("SmallMoveLeft", part(+[](const K& k) {
                           k.smallMode.SmallMoveLeft();
                       })));
    m.push_back(method("SmallMoveRight", part(+[](const K& k) {
                           k.smallMode.SmallMoveRight();
                       })));
    // The call itself does nothing and succeeds. Terminate is deferred to afterReply, which the
    // dispatcher runs outside this call once the bus has answered its probe.
    AutomationMember terminate = method("Terminate", [](A&) {});
    terminate.afterReply = [](A& a) {
        a.Terminate();
    };
    m.push_back(std::move(terminate));
    // Served only through callDelayed: the empty reply goes when a.About invokes its callback, and
    // this member has no failure path.
    AutomationMember about = method("About", nullptr);
    about.call = nullptr;
    about.callDelayed = [](A& a, const QVariantList&, AutomationMember::DelayedReply reply) {
        a.About([reply = std::move(reply)] {
            reply(nullptr);
        });
    };
    m.push_back(std::move(about));
    m.push_back(textToBool("LoadKeyboardLayout", &A::LoadKeyboardLayout));
    m.push_back(textToBool("SaveKeyboardLayout", &A::SaveKeyboardLayout));
    m.push_back(property<bool>("AutoActivate",
                               "b",
                               part(+[](const K& k) {
                                   return k.delivery.AutoActivate();
                               }),
                               part(+[](const K& k, bool v) {
                                   k.delivery.SetAutoActivate(v);
                               })));
    m.push_back(property<bool>("SystemMenu", "b", &A::Get_SystemMenu, &A::Set_SystemMenu));
    m.push_back(textToBool("setKeyboardLayoutByUniqueID", part(+[](const K& k, const QString& id) {
                               return k.layouts.SetLayoutByUniqueId(id);
                           })));
    m.push_back(textResult("getLoadedKeyboardLayoutName", &A::getLoadedKeyboardLayoutName));
    m.push_back(textResult("getLoadedKeyboardLayoutUniqueID", &A::getLoadedKeyboardLayoutUniqueID));
    // The call built by textToBool holds an empty function, so it is replaced with one that asks
    // the automation object's isPlugInInstalled.
    AutomationMember plugIn = textToBool("isPlugInInstalled", nullptr);
    plugIn.call = [](A& a, const QVariantList& args) {
        return QVariant(a.isPlugInInstalled(args.at(0).toString()));
    };
    m.push_back(std::move(plugIn));
    m.push_back(property<bool>("InSmallMode", "b", part(+[](const K& k) {
                                   return k.smallMode.InSmallMode();
                               })));
    m.push_back(property<bool>("InSmallestMode", "b", part(+[](const K& k) {
                                   return k.smallMode.InSmallestMode();
                               })));
    m.push_back(textProperty("SmallestModeCaption",
                             part(+[](const K& k) {
                                 return k.smallMode.SmallestModeCaption();
                             }),
                             &A::Set_SmallestModeCaption));
    m.push_back(property<std::int32_t>("ScreenAlign", "i", &A::Get_ScreenAlign, &A::Set_ScreenAlign));
    m.push_back(property<bool>("ClickSoundActive",
                               "b",
                               part(+[](const K& k) {
                                   return k.clickSound.ClickSoundActive();
                               }),
                               part(+[](const K& k, bool v) {
                                   k.clickSound.SetClickSoundActive(v);
                               })));
    m.push_back(textProperty("ClickSoundName",
                             part(+[](const K& k) {
                                 return k.clickSound.ClickSoundName();
                             }),
                             part(+[](const K& k, const QString& v) {
                                 k.clickSound.SetClickSoundName(v);
                             })));
    return m;
}

} // namespace

namespace AutomationMembers {

// Built on the first call. C++ initializes the static once even with concurrent callers, and
// pointers into it stay valid for the rest of the program.
const std::vector<AutomationMember>& all()
{
    static const std::vector<AutomationMember> members = makeMembers();
    return members;
}

// A linear search in which both kind and name must match, so asking for a method name such as
// SmallMode as a property gives nullptr.
const AutomationMember* find(const QString& name, AutomationMember::Kind kind)
{
    for (const AutomationMember& m : all()) {
        if (m.kind == kind && m.name == name)
            return &m;
    }
    return nullptr;
}

} // namespace AutomationMembers
