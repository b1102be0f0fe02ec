// The veil's views offscreen: the lip rendered into PNG files beside the test
// binary (renders/) and checked by a few pixels, and the gate's rule.
#include "base/Defaults.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "privacy/views/VeilLip.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Key = NotchMotion::Key;

const QColor kDesk(42, 111, 219);

struct Lip
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};
    NotchState state;
    NotchMotion motion;
    QGraphicsScene scene{QRectF(0, 0, 640, 384)};
    VeilLip* lip;

    explicit Lip(bool tovoOn = true)
    {
        lip = new VeilLip({.motion = &motion, .state = &state, .veil = &veil, .tovoOn = tovoOn});
        scene.addItem(lip);
    }
    ShellGeometry outline() const
    {
        return ShellGeometry::compute(motion, state.notchSize(), state.hasPhysicalNotch(), false);
    }
    // the fade has run its course
    bool settled(double opacity)
    {
        return QTest::qWaitFor([&] { return lip->opacity() == opacity; }, 5000);
    }
};

// The drawn outline in black, then the scene over it, at scale 2.
QImage render(Lip& l, const QString& name)
{
    QImage image(QSize(1280, 768), QImage::Format_ARGB32_Premultiplied);
    image.fill(kDesk);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.fillPath(LiquidNotch{l.outline()}.path(kNotchFrame), Qt::black);
    p.resetTransform();
    l.scene.render(&p, QRectF(0, 0, 1280, 768), kNotchFrame);
    p.end();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    return image;
}

QColor at(const QImage& image, double x, double y)
{
    return image.pixelColor(QPointF(x * 2, y * 2).toPoint());
}

bool dark(const QColor& c)
{
    return qGray(c.rgb()) < 20;
}

// Pixels of the symbol (bright) in a rectangle of panel points.
int bright(const QImage& image, const QRectF& points)
{
    int count = 0;
    const QRect r = QRectF(points.topLeft() * 2, points.size() * 2).toRect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += qGray(image.pixel(x, y)) > 160;
    return count;
}

TEST(VeilLip, HangsUnderTheClosedNotch)
{
    Lip l;
    EXPECT_FALSE(l.lip->tabRect());
    QSignalSpy tab(l.lip, &VeilLip::tabChanged);
    l.veil.setManual(true);
    ASSERT_TRUE(l.settled(1));
    EXPECT_GE(tab.count(), 1);

    const double h = l.outline().height;
    const QRectF want(309, h + 6 - 7, 22, 14);
    ASSERT_EQ(l.lip->tabRect(), want);
    const QImage image = render(l, QStringLiteral("veil-lip-closed"));
    // the tab is black below the notch, the desktop shows beside it
    EXPECT_TRUE(dark(at(image, 312, h + 10)));
    EXPECT_TRUE(dark(at(image, 328, h + 10)));
    EXPECT_EQ(at(image, 340, h + 10), kDesk);
    EXPECT_EQ(at(image, 300, h + 10), kDesk);
    // rounded bottom corners: the very corner shows the desktop
    EXPECT_EQ(at(image, 309.5, h + 12.5), kDesk);
    // the crossed-out eye, white, in its middle
    EXPECT_GT(bright(image, QRectF(315, h + 2, 10, 8)), 4);

    // a click at the tab goes through to what lies under it
    EXPECT_FALSE(l.scene.items(want.center()).contains(l.lip));
    EXPECT_EQ(l.lip->acceptedMouseButtons(), Qt::NoButton);

    l.veil.setManual(false);
    ASSERT_TRUE(l.settled(0));
    EXPECT_FALSE(l.lip->tabRect());
}

TEST(VeilLip, StopsAt376UnderATallOutline)
{
    Lip l;
    l.veil.setManual(true);
    ASSERT_TRUE(l.settled(1));
    const std::pair<Key, double> open[] = {{Key::ph, 1}, {Key::pw, 1}, {Key::tall, 3}};
    for (const auto& [k, v] : open)
        l.motion.jump(k, v);
    ASSERT_GT(l.outline().height + 6, 376);
    ASSERT_EQ(l.lip->tabRect(), QRectF(309, 369, 22, 14));
    const QImage image = render(l, QStringLiteral("veil-lip-tall"));
    EXPECT_GT(bright(image, QRectF(315, 371, 10, 10)), 4);
}

TEST(VeilLip, AbsentWithTheTovoSwitchOffOrAQuietNotch)
{
    Lip off(false);
    off.veil.setManual(true);
    off.veil.sensorsReported({VeilReason::camera()});
    ASSERT_TRUE(off.settled(1));
    EXPECT_FALSE(off.lip->tabRect());
    EXPECT_FALSE(off.lip->isVisible());

    Lip quiet;
    quiet.veil.setManual(true);
    ASSERT_TRUE(quiet.settled(1));
    ASSERT_TRUE(quiet.lip->tabRect());
    QSignalSpy tab(quiet.lip, &VeilLip::tabChanged);
    quiet.state.setQuiet(true);
    EXPECT_FALSE(quiet.lip->tabRect());
    EXPECT_EQ(tab.count(), 1);
}

TEST(VeilGate, ShowsTheNoticeUnderAnyReasonAndBuildsOnlyWhenClear)
{
    const std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil(*settings);
    veil.setManual(true); // the hand veil alone gates too
    int built = 0;
    VeilGate gate(veil, [&] {
        ++built;
        return new QLabel(QStringLiteral("Nadia Kerr · $12,500"));
    });
    EXPECT_TRUE(gate.showsNotice());
    EXPECT_EQ(gate.content(), nullptr);
    EXPECT_EQ(built, 0);

    veil.setManual(false);
    EXPECT_FALSE(gate.showsNotice());
    ASSERT_NE(gate.content(), nullptr);
    EXPECT_EQ(built, 1);

    veil.external(QStringLiteral("lock"), {VeilReason::locked()});
    EXPECT_TRUE(gate.showsNotice());
    EXPECT_EQ(gate.content(), nullptr);
    veil.external(QStringLiteral("lock"), {});
    EXPECT_EQ(built, 2);

    // the scene form keeps the same rule
    int items = 0;
    VeilGateItem item(veil, QSizeF(200, 20), [&](QGraphicsItem* parent) {
        ++items;
        return new QGraphicsRectItem(0, 0, 10, 10, parent);
    });
    EXPECT_FALSE(item.showsNotice());
    veil.setManual(true);
    EXPECT_TRUE(item.showsNotice());
    EXPECT_TRUE(item.childItems().isEmpty());
    EXPECT_EQ(items, 1);
}

} // namespace
