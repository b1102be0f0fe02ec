#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <cstdlib>

// Offscreen pictures of views and what their pixels hold.

// The widget at its own size, shown without a screen, drawn at `scale` on
// its window colour.
inline QImage renderWidget(QWidget& widget, double scale = 2)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    widget.adjustSize();
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image);
    return image;
}

// Pixels within `tolerance` of `ink` on every channel, inside `box` (pixels).
inline int countNear(const QImage& image, const QColor& ink, const QRect& box, int tolerance = 36)
{
    int n = 0;
    const QRect area = box.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - ink.red()) <= tolerance &&
                std::abs(c.green() - ink.green()) <= tolerance &&
                std::abs(c.blue() - ink.blue()) <= tolerance)
                ++n;
        }
    return n;
}
