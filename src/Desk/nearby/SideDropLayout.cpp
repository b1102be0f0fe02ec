#include "Desk/nearby/SideDropLayout.h"

#include <algorithm>

namespace SideDropLayout {

double height(int rows)
{
    return rowPitch * rows + 12;
}

QString label(const QString& name, const QString& side)
{
    return side == u"left" ? QStringLiteral("\u2190 ") + name : name + QStringLiteral(" \u2192");
}

std::optional<Layout> layout(const Input& in)
{
    std::optional<QRectF> screen;
    for (const QRectF& frame : in.screens) {
        if (frame.contains(in.point)) {
            screen = frame;
            break;
        }
    }
    if (!screen)
        screen = in.main;
    if (!screen)
        return std::nullopt;

    const bool left = in.side == u"left";
    const double h = height(int(in.targets.size()));
    const double x = left ? screen->left() + 4 : screen->right() - width - 4;
    // Centred on the pointer, 10 pt clear of the bottom; the 40 pt top
    // margin wins when both cannot hold.
    double y = in.point.y() - h / 2;
    y = std::min(y, screen->bottom() - 10 - h);
    y = std::max(y, screen->top() + 40);

    Layout out{.panel = QRectF(x, y, width, h)};
    for (int i = 0; i < in.targets.size(); ++i) {
        const Nearby::DropTarget& target = in.targets[i];
        out.rows.append({.peerID = target.id,
                         .label = label(target.name, in.side),
                         .frame = QRectF(0, 10 + rowPitch * i, width, rowHeight)});
    }
    return out;
}

} // namespace SideDropLayout
