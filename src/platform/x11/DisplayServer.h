#pragma once

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

// One RandR output that drives a CRTC.
struct Output
{
    quint32 id = 0;
    QString connector; // "eDP-1", "HDMI-1"
    quint32 crtc = 0;
    QRect geometry;      // the CRTC's, in device pixels
    QByteArray edid;     // the "EDID" property; empty when the output has none
    quint32 widthMM = 0; // the physical width; 0 for a virtual screen (Xvfb, Xvnc)
    bool operator==(const Output&) const = default;
};
// The active outputs in the server's order; empty without RandR.
std::vector<Output> activeOutputs();

// Calls `changed` on every RandR screen, CRTC or output change notice, read on
// an X connection of its own. Null without an X display; the watch ends with
// the returned object.
std::unique_ptr<QObject> watchOutputs(std::function<void()> changed);
} // namespace DisplayServer
