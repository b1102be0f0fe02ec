#pragma once

// Whether the desktop session runs on a Wayland compositor, the program then
// reaching it through XWayland and a connection of its own.
namespace WaylandSession {

// WAYLAND_DISPLAY is set, or XDG_SESSION_TYPE says "wayland".
bool active();

} // namespace WaylandSession
