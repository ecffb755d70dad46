#pragma once

#include <QString>

// What a platform call tells its caller when the caller must decide what to do next. Platform calls
// never throw; a failure carries a short English text for the log.
struct PlatformResult
{
    enum class Status
    {
        Ok,
        // The target or the desktop does not offer the facility (no accessibility bus, no window
        // manager); nothing was sent. Trying again later will not help for the same target.
        NotSupported,
        // The facility exists but this call failed (window gone, time-out, refused).
        Failed,
    };

    Status status = Status::Ok;
    QString message;

    bool ok() const
    {
        return status == Status::Ok;
    }

    static PlatformResult success()
    {
        return {};
    }
    static PlatformResult notSupported(const QString& why)
    {
        return {Status::NotSupported, why};
    }
    static PlatformResult failed(const QString& why)
    {
        return {Status::Failed, why};
    }
};
