#include "ui/TabularDigits.h"

#include <QFontMetricsF>
#include <QPainter>

namespace TabularDigits {

double width(const QString& text, const QFontMetricsF& fm)
{
    const double digit = fm.horizontalAdvance(QLatin1Char('0'));
    double w = 0;
    for (const QChar ch : text)
        w += ch.isDigit() ? digit : fm.horizontalAdvance(ch);
    return w;
}

void draw(QPainter* painter, QPointF at, const QString& text, const QFontMetricsF& fm)
{
    const double digit = fm.horizontalAdvance(QLatin1Char('0'));
    for (const QChar ch : text) {
        const double advance = ch.isDigit() ? digit : fm.horizontalAdvance(ch);
        const double inset = ch.isDigit() ? (digit - fm.horizontalAdvance(ch)) / 2 : 0;
        painter->drawText(QPointF(at.x() + inset, at.y()), QString(ch));
        at.rx() += advance;
    }
}

} // namespace TabularDigits
