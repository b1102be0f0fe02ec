#pragma once

#include "Desk/audio/MicAccess.h"

#include <functional>

// The speech-recognition permission. The recogniser runs on this machine and
// Linux asks nothing: authorised, and a request is granted at once.
namespace SpeechAccess {

AccessStatus status();
// Calls `done(authorized)` on the GUI thread.
void ask(const std::function<void(bool authorized)>& done);

} // namespace SpeechAccess
