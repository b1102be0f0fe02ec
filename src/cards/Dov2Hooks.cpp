#include "cards/Dov2Hooks.h"

#include "shell/NotchController.h"

namespace Dov2Hooks {

QPointer<NotchController>& controller()
{
    static QPointer<NotchController> value;
    return value;
}

} // namespace Dov2Hooks
