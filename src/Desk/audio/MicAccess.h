#pragma once

#include <functional>

// Where a permission stands.
enum class AccessStatus { notDetermined, authorized, denied, restricted };

// A permission's status and request, as a caller's seam; an empty one is
// filled from the system's own functions.
struct AccessHooks
{
    std::function<AccessStatus()> status;
    std::function<void(std::function<void(bool granted)> done)> ask;

    AccessHooks filledFrom(AccessStatus (*systemStatus)(),
                           void (*systemAsk)(const std::function<void(bool)>&)) const
    {
        AccessHooks out = *this;
        if (!out.status)
            out.status = systemStatus;
        if (!out.ask)
            out.ask = [systemAsk](std::function<void(bool)> done) { systemAsk(done); };
        return out;
    }
};

// The microphone permission. Linux asks none: the status reads authorised
// and a request is granted at once, on the GUI thread.
namespace MicAccess {

AccessStatus status();
// Calls `done(granted)` on the GUI thread.
void ask(const std::function<void(bool granted)>& done);

} // namespace MicAccess
