#include "Tovo/sales/views/TowerShape.h"

#include <algorithm>

std::vector<double> TowerShape::values() const
{
    if (floors)
        return *floors;
    std::vector<double> out;
    for (int i = 0; i < plainFloors; ++i)
        out.push_back(std::clamp(fill.value_or(0) * plainFloors - i, 0.0, 1.0));
    return out;
}

QPainterPath TowerShape::path(const QRectF& rect) const
{
    QPainterPath path;
    const std::vector<double> v = values();
    const int n = int(v.size());
    const int m = std::max(n, 1);
    const double h = (rect.height() - (m - 1) * gap) / m;
    for (int i = 0; i < n; ++i) {
        const double y = rect.bottom() - h * (i + 1) - gap * i;
        if (outline) {
            path.addRect(QRectF(rect.left(), y, rect.width(), h));
            continue;
        }
        const double w = rect.width() * v[size_t(i)] * reveal;
        if (w > 0.2) // thinner than that would show as a hairline
            path.addRect(QRectF(rect.left(), y, w, h));
    }
    return path;
}
