#include "platform/wayland/WaylandSession.h"

#include <QString>
#include <QtGlobal>

namespace WaylandSession {

bool active()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

} // namespace WaylandSession
