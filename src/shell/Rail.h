#pragma once

#include <QString>

// The notch's vertical dimension as a finger drives it: its three resting
// heights and the rules that pick one. Heights are drawn heights in points
// from the top of the screen.
namespace Rail {

enum class Detent { collapsed, regular, tall };
QString toRaw(Detent d);
Detent detentFromRaw(const QString& raw); // unknown gives collapsed

inline constexpr double regularHeight = 152;
inline constexpr double tallExtra = 176; // the tall detent stands at 328
inline constexpr double tallHeight = regularHeight + tallExtra;

struct Height
{
    double total = 0;
    double base = 0; // without the tall part
    bool operator==(const Height&) const = default;
};

// The drawn height of a panel progress and a tall growth; a progress above 1
// is softened to at most 1.12.
Height drawnHeight(double ph, double tall, double notchH);
double heightOf(Detent d, double notchH);
// The detent nearest a height; a tie goes to the lower detent.
Detent nearest(double height, double notchH);
// One step from a pinch's total magnification: above +0.18 up, below -0.22 down.
Detent detent(double fraction, Detent from);

} // namespace Rail
