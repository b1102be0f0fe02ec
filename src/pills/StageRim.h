#pragma once

#include "pills/NotePill.h"
#include "pills/StageItem.h"

#include <QColor>

#include <functional>

// The colour in which a notice's symbol is drawn.
namespace StageRim {

QColor color(NotePill::Tint tint, StageClass cls);

// The amber ink of the Tovo views, which lives above this folder; the
// application's feature links point it there. Unset, it is the plain look's amber.
std::function<QColor()>& ripeInk();

} // namespace StageRim
