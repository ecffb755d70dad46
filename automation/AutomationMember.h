#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class AutomationError;
class TOrvexAutomation;

// One member of the automation interface as the D-Bus side serves it: a method with its argument and
// result signatures, or a property with its type. The dispatcher checks the types before it calls.
struct AutomationMember
{
    enum class Kind
    {
        Method,
        Property,
    };

    QString name;
    Kind kind = Kind::Method;
    // A method's in signature ("" or "s"); unused for properties.
    QString in;
    // A method's result ("", "b" or "s"), or the property's type ("b", "i" or "s").
    QString out;
    bool readOnly = false;

    // A method (its arguments, already checked against `in`) or a property's getter. An invalid QVariant
    // for a method without result.
    std::function<QVariant(TOrvexAutomation&, const QVariantList&)> call;
    // A property's setter, with a value already checked against `out`.
    std::function<void(TOrvexAutomation&, const QVariant&)> set;
    // A method whose reply waits: `call` is not used; the method calls reply once, when the reply may
    // go: with nil for success, or with what failed (the caller gets that error). The event loop runs
    // meanwhile, and other calls are answered.
    using DelayedReply = std::function<void(const AutomationError* failure)>;
    std::function<void(TOrvexAutomation&, const QVariantList& args, DelayedReply reply)> callDelayed;
    // Runs once the reply has reached the bus (Terminate ends the program only then).
    std::function<void(TOrvexAutomation&)> afterReply;
};

namespace AutomationMembers {

// Every member of vexpad.OrvexAutomation, in the order of the interface description.
const std::vector<AutomationMember>& all();
// The member of that name (exact, case included), or nil.
const AutomationMember* find(const QString& name, AutomationMember::Kind kind);

} // namespace AutomationMembers
