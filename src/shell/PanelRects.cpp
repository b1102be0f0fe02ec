#include "shell/PanelRects.h"

#include <algorithm>

namespace PanelRects {

QSizeF openSize(double shortCard, double wide, double notchH)
{
    const double s = std::clamp(shortCard, 0.0, 1.0);
    const double deckW = 520 + 2 * std::max(wide, 0.0);
    return {deckW + s * (400 - deckW), 152 + s * ((notchH + 52) - 152)};
}

QSizeF panelSize(const QSizeF& current, const QSizeF& target, double tall, bool porcelain)
{
    double width = std::max(current.width(), target.width());
    double height = std::max(current.height(), target.height());
    if (tall >= 0)
        height += std::min(tall, 1.0) * 176;
    const double scale = porcelain ? 0.85 : 1;
    return {width * scale, height * scale};
}

QRectF liveShapeHit(double screenMidX, double top, double left, double width, double height,
                    double notchH, bool full)
{
    const double hitH = full ? height : std::min(notchH, height);
    const double margin = full ? 6 : 0;
    const double x = screenMidX - 320 + left - 6;
    return QRectF(QPointF(x, top - 6), QPointF(x + width + 12, top + hitH + margin));
}

QRect nextCover(const QRect& current, const QRect& wanted, bool resting)
{
    if (resting || current.isEmpty())
        return wanted;
    return current.contains(wanted) ? current : current | wanted;
}

} // namespace PanelRects
