#pragma once

#include <QColor>

// The platform views' ink.
namespace TovoInk {
// The amber of a reply window with under 2 h left: the porcelain look's deep
// coral, the touch looks' coral, else sRGB (0.95, 0.55, 0.2); chosen once.
QColor ripe();
// The alarm colour of the platform's figures: sRGB (0.69, 0.33, 0.18).
QColor terracotta();
} // namespace TovoInk
