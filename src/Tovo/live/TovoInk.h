#pragma once

#include <QColor>

// The platform's two colours, each made once on first use: the one home of
// both for the ears, the rows, the reply sheet, the lens card and the pills.
namespace TovoInk {
// The amber of a reply window with under 2 h left: the porcelain look's deep
// coral, the touch looks' coral, else sRGB (0.95, 0.55, 0.2); chosen once.
QColor ripe();
// The alarm colour of overdue counts and amounts: sRGB (0.69, 0.33, 0.18).
QColor terracotta();
} // namespace TovoInk
