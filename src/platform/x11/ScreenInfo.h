#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QScreen;

// One connected screen. Frames are in global logical pixels, origin at the
// top left of the primary screen.
struct ScreenInfo
{
    quint32 id = 0; // the output id; 0 when the screen reports none
    QString name;
    QRectF frame;
    std::optional<QSizeF> notch; // the camera housing; X11 screens report none
    bool builtin = false;
    double menuBarH = 0; // the top strut (panels) on that screen, never below 0
    bool operator==(const ScreenInfo&) const = default;
};
QString describe(const ScreenInfo& screen);

// What the platform knows of the connected screens: their RandR outputs and
// which of them are built-in panels (eDP, LVDS or DSI connectors).
namespace ScreenFacts {
// The output id; 0 when the screen reports none.
quint32 id(QScreen* screen);
ScreenInfo info(QScreen* screen);
// Every screen, the primary first.
std::vector<ScreenInfo> snapshot();
} // namespace ScreenFacts
