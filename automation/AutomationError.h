#pragma once

#include <stdexcept>
#include <string>

// A member of the automation interface that failed: the caller gets the D-Bus error `name` with the
// message. Raised inside the automation object only; the dispatcher turns it (and any other
// std::exception) into an error reply.
class AutomationError : public std::runtime_error
{
public:
    explicit AutomationError(const std::string& message, const char* name = Unexpected)
        : std::runtime_error(message)
        , m_name(name)
    {}

    const char* name() const
    {
        return m_name;
    }

    static constexpr const char* Unexpected = "vexpad.OrvexAutomation.Error.Unexpected";
    static constexpr const char* InUse = "vexpad.OrvexAutomation.Error.InUse";
    // Detach by a caller that is not the attached client.
    static constexpr const char* NotAttached = "vexpad.OrvexAutomation.Error.NotAttached";
    // The message of a window handle outside 0..2147483647.
    static constexpr const char* RangeErrorText = "Fehler bei Bereichsprüfung";

private:
    const char* m_name;
};
