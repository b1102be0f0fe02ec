#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QStyleOptionGraphicsItem>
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

// The folder beside the test binary where pictures are kept for looking at.
inline QString rendersDir()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
    QDir().mkpath(folder);
    return folder;
}

// A folder of its own under rendersDir(), for one group of pictures.
inline QString rendersDir(const QString& group)
{
    const QString folder = rendersDir() + u'/' + group;
    QDir().mkpath(folder);
    return folder;
}

// The widget at two pixels a point over `ground`, as it stands (not shown).
inline QImage paintAt2(QWidget& widget, const QColor& ground = Qt::transparent)
{
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    p.scale(2, 2);
    widget.render(&p, {}, {}, QWidget::DrawChildren);
    p.end();
    return image;
}

// Keeps `image` as renders/<name>.png; whether it was written.
inline bool keepRender(const QImage& image, const QString& name)
{
    return image.save(rendersDir() + u'/' + name + QStringLiteral(".png"));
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

// What an item's own paint() draws inside and outside its bounding rectangle,
// in pixels: the item alone, where its scene puts it, at `scale`, in a
// picture with room all round its scene's rectangle.
struct PaintedReach
{
    int inside = 0;
    int outside = 0;
    QPoint firstOutside; // in the picture, when any
};
inline PaintedReach paintedReach(QGraphicsItem& item, const QRectF& sceneRect, double scale = 2)
{
    constexpr int kRoom = 200; // pixels
    const QTransform toImage = item.sceneTransform() * QTransform::fromScale(scale, scale) *
                               QTransform::fromTranslate(kRoom, kRoom);
    QImage image((sceneRect.size() * scale).toSize() + QSize(2 * kRoom, 2 * kRoom),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setTransform(toImage);
    QStyleOptionGraphicsItem option;
    option.exposedRect = toImage.inverted().mapRect(QRectF(image.rect()));
    item.paint(&p, &option, nullptr);
    p.end();
    const QRect bounds = toImage.mapRect(item.boundingRect()).toAlignedRect();
    PaintedReach reach;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            if (bounds.contains(x, y)) {
                ++reach.inside;
            } else if (reach.outside++ == 0) {
                reach.firstOutside = QPoint(x, y);
            }
        }
    return reach;
}
