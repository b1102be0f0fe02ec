#pragma once

#include <QtGlobal>

#include <optional>

// The compositor the program's own Wayland connection reaches.
namespace WaylandCompositor {

// Its process, as the connection's socket reports its peer; none outside a
// Wayland session or when the compositor cannot be reached. Under XWayland
// it owns the X clipboard for every native program's copy.
std::optional<qint32> pid();

} // namespace WaylandCompositor
