#pragma once

#include <QRectF>
#include <QString>

#include <optional>

// What the X server and the session manager tell about screens and windows.
// Every call answers none when there is no X connection or no answer.
namespace DisplayServer {
// The RandR output id of the connector named so ("eDP-1", "HDMI-1").
std::optional<quint32> outputId(const QString& connector);
// Laptop panels are on eDP, LVDS or DSI connectors.
bool isBuiltinConnector(const QString& connector);
// The window's frame on the root window, in logical pixels.
std::optional<QRectF> windowFrame(quint32 window);
// logind's LidClosed.
std::optional<bool> lidClosed();
} // namespace DisplayServer
