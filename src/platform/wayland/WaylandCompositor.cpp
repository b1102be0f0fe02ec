#include "platform/wayland/WaylandCompositor.h"

#include "platform/wayland/WaylandConnection.h"

#include <sys/socket.h>
#include <wayland-client.h>

namespace WaylandCompositor {

std::optional<qint32> pid()
{
    WaylandConnection* connection = WaylandConnection::shared();
    if (!connection)
        return std::nullopt;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(wl_display_get_fd(connection->display()), SOL_SOCKET, SO_PEERCRED, &peer,
                     &size) != 0 ||
        peer.pid <= 0)
        return std::nullopt;
    return peer.pid;
}

} // namespace WaylandCompositor
