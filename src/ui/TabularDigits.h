#pragma once

#include <QPointF>
#include <QString>

class QFontMetricsF;
class QPainter;

// Digits of equal width (the width of "0"), so a time does not shuffle as it
// ticks; Qt 6.4 cannot ask the font for its tabular figures.
namespace TabularDigits {
double width(const QString& text, const QFontMetricsF& fm);
// Draws `text` from the baseline point `at`.
void draw(QPainter* painter, QPointF at, const QString& text, const QFontMetricsF& fm);
} // namespace TabularDigits
