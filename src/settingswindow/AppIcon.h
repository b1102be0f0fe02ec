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
// The sizes installed into the icon theme beside the SVG.
inline constexpr int themeSizes[] = {48, 128, 256};
// Writes the SVG and its PNGs into the hicolor theme folder `hicolor`
// (scalable/apps/ and <n>x<n>/apps/); false when one could not be written.
bool writeThemeIcons(const QString& hicolor, const QString& name);
} // namespace AppIcon
