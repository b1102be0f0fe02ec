#pragma once

#include <QString>

#include <optional>

// Another application's top-level windows, found in the window manager's
// client list by process (_NET_WM_PID) and title (_NET_WM_NAME), and the EWMH
// requests a pager may send for them. Each call opens an X connection of its
// own, so any thread may call; without an X server every call finds nothing.
namespace ClientWindows {

// The X window of the process that the manager stacks highest, only one whose
// title is exactly `title` when given; none when there is none.
std::optional<quint32> find(qint64 pid, const std::optional<QString>& title = std::nullopt);
// Asks the manager to close that window (_NET_CLOSE_WINDOW); false when not found.
bool close(qint64 pid, const QString& title);
// Asks the manager to activate the process's window (_NET_ACTIVE_WINDOW);
// false when it has none.
bool activate(qint64 pid);

} // namespace ClientWindows
