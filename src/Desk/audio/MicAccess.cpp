#include "Desk/audio/MicAccess.h"

namespace MicAccess {

AccessStatus status()
{
    return AccessStatus::authorized;
}

void ask(const std::function<void(bool)>& done)
{
    if (done)
        done(true);
}

} // namespace MicAccess
