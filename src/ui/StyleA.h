#pragma once

#include <QColor>

// The two accent colours of style A, sRGB, opaque: the cards' tiles and the
// Desk's views share them.
namespace StyleA {
QColor cobalt();
QColor coral();
} // namespace StyleA
