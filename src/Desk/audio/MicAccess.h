#pragma once

#include <functional>

// Where a permission stands.
enum class AccessStatus { notDetermined, authorized, denied, restricted };

// The microphone permission. Linux asks none: the status reads authorised
// and a request is granted at once, on the GUI thread.
namespace MicAccess {

AccessStatus status();
// Calls `done(granted)` on the GUI thread.
void ask(const std::function<void(bool granted)>& done);

} // namespace MicAccess
