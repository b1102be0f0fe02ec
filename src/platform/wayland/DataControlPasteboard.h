#pragma once

#include <memory>

class Pasteboard;
class WaylandConnection;

// The clipboard through the compositor's data control (wlroots desktops, KDE
// Plasma): read and written whichever window has the focus, native or X.
// The program that copied is unknown there, so an offer names no owner.
namespace DataControlPasteboard {
// Null when the compositor offers no data control or no seat.
std::unique_ptr<Pasteboard> create(WaylandConnection& connection);
} // namespace DataControlPasteboard
