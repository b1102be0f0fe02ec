#include "Desk/audio/SpeechAccess.h"

namespace SpeechAccess {

AccessStatus status()
{
    return AccessStatus::authorized;
}

void ask(const std::function<void(bool)>& done)
{
    if (done)
        done(true);
}

} // namespace SpeechAccess
