#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

// The application's icon: one SVG in the resources, drawn through Qt Svg.
namespace AppIcon {
// The resource path of the SVG.
inline constexpr char path[] = ":/ombry/ombry.svg";
// Whether the SVG is in the resources and reads.
bool valid();
// Draws it fitted into `rect`.
void paint(QPainter* painter, const QRectF& rect);
// For window icons, drawn at the common sizes.
QIcon icon();
} // namespace AppIcon
