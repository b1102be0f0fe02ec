#include "ui/Control.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

// A transport button fades with the layers it lies in, its reveal among
// them, as the words beside it do.
TEST(Control, FadesWithTheLayersItLiesIn)
{
    QGraphicsScene scene(0, 0, 30, 30);
    auto* layer = new QGraphicsRectItem(0, 0, 30, 30);
    layer->setPen(Qt::NoPen);
    scene.addItem(layer);
    new Control(
        QStringLiteral("play.fill"), 22, Control::Wiggle::none, false, [] {}, layer);
    const auto brightest = [&](double opacity) {
        layer->setOpacity(opacity);
        QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        scene.render(&p, QRectF(0, 0, 30, 30), scene.sceneRect());
        p.end();
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, qGray(image.pixel(x, y)));
        return most;
    };
    const int whole = brightest(1);
    EXPECT_GT(whole, 200);
    EXPECT_NEAR(brightest(0.5), whole / 2, 3);
}
