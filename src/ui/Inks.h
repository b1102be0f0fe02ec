#pragma once

#include <QColor>

// The platform's accent colours, each made once on first use. They live here,
// below the features, so that the Desk, the cards and the platform's views
// share one definition.

// The platform's two colours: the ears, the rows, the sheets, the lens card,
// the pills and the Desk's warnings.
namespace TovoInk {
// The amber of a reply window with under 2 h left: the porcelain look's deep
// coral, the touch looks' coral, else sRGB (0.95, 0.55, 0.2); chosen once.
QColor ripe();
// The alarm colour of overdue counts and amounts: sRGB (0.69, 0.33, 0.18).
QColor terracotta();
} // namespace TovoInk
