// Renders the notch's views offscreen into PNG files beside the test binary
// (renders/), for a look by eye, and checks the pixels that matter.
#include "NotchScene.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "fakes/NightDrive.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "media/NowPlaying.h"
#include "media/views/TallScrubber.h"
#include "media/views/VialLiquid.h"
#include "notch/GestureBridge.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "pills/TovoPills.h"
#include "shelf/Shelf.h"
#include "shell/NotchRootView.h"
#include "shell/gestures/GestureLook.h"
#include "support/Render.h"
#include "ui/Porcelain.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Key = NotchMotion::Key;

const QColor kDesk(58, 63, 75); // a desktop behind the notch

using ViewRenderNotch = NotchScene;

NowPlaying::Reading track()
{
    return nightDrive(205, 72, Clock::now());
}

// Saves a picture beside the test binary, in the build folder, wherever the
// test is started from.
void saveRender(const QImage& image, const QString& name)
{
    EXPECT_TRUE(image.save(rendersDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// The scene's `source` rectangle at scale 2 over the desktop colour.
QImage render(QGraphicsScene& scene, const QRectF& source, const QString& name)
{
    QTest::qWait(600); // lets swaps, reveals and removals finish
    QImage image((source.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(kDesk);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, QRectF(QPointF(0, 0), source.size() * 2), source);
    p.end();
    saveRender(image, name);
    return image;
}

// Pixels much brighter than the black shell in a rectangle of panel points.
int brightIn(const QImage& image, const QRectF& points, const QPointF& origin = {}, int above = 160)
{
    int count = 0;
    const QRect r = QRectF((points.topLeft() - origin) * 2, points.size() * 2).toRect();
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            if (qGray(image.pixel(x, y)) > above)
                ++count;
    return count;
}

bool isDesk(const QImage& image, const QPointF& point)
{
    return image.pixelColor((point * 2).toPoint()) == kDesk;
}

bool isShell(const QImage& image, const QPointF& point)
{
    return qGray(image.pixel((point * 2).toPoint())) < 20;
}

TEST(ViewRender, PeekBand)
{
    ViewRenderNotch n;
    n.nowPlaying.publish(track());
    const double text = QFontMetricsF(Font::ui(13, Font::Weight::semibold))
                            .horizontalAdvance(QStringLiteral("Night Drive"));
    n.jump({{Key::a, 1}, {Key::pk, 1}, {Key::pkText, text}});
    n.state.setActivity(NotchState::Activity::peek);
    const QImage image = render(n.scene, QRectF(140, 0, 360, 110), QStringLiteral("peek-band"));
    const QPointF o(140, 0);
    // title and artist in the band's column, under the housing
    EXPECT_GT(brightIn(image, QRectF(241, 40, 100, 18), o), 30);
    EXPECT_GT(brightIn(image, QRectF(241, 56, 100, 18), o), 0);
    EXPECT_TRUE(isShell(image, QPointF(200, 80) - o));
    // the title is drawn whole, white on black
    EXPECT_GT(brightIn(image, QRectF(241, 40, 100, 18), o, 240), 20);
    EXPECT_TRUE(isDesk(image, QPointF(150, 100) - o));
}

TEST(ViewRender, PeekBandFadesALongTitle)
{
    ViewRenderNotch n;
    NowPlaying::Reading r = track();
    r.title = QStringLiteral("A Very Long Title That Runs Well Past The End Of Its Band");
    n.nowPlaying.publish(r);
    n.jump({{Key::a, 1}, {Key::pk, 1}, {Key::pkText, 400}});
    const QImage image = render(n.scene, QRectF(140, 0, 360, 110), QStringLiteral("peek-long"));
    const QPointF o(140, 0);
    // the column runs from 198 to 492; its last 16 % fades to clear
    const int start = brightIn(image, QRectF(198, 40, 40, 18), o, 100);
    const int end = brightIn(image, QRectF(482, 40, 10, 18), o, 100);
    EXPECT_GT(start, 40);
    EXPECT_EQ(end, 0);
    EXPECT_GT(brightIn(image, QRectF(420, 40, 20, 18), o, 100), 0);
}

TEST(ViewRender, HomeViewWithNothingPlaying)
{
    ViewRenderNotch n;
    n.state.setExpanded(true);
    n.jump({{Key::ph, 1}, {Key::pw, 1}, {Key::pwNear, 1}, {Key::c, 1}});
    const QImage image = render(n.scene, QRectF(40, 0, 560, 170), QStringLiteral("home-nothing"));
    const QPointF o(40, 0);
    // "Nothing playing" right of the 80-pt slot, and the transport on the right
    EXPECT_GT(brightIn(image, QRectF(182, 50, 120, 22), o), 60);
    EXPECT_GT(brightIn(image, QRectF(472, 70, 110, 30), o), 20);
    EXPECT_TRUE(isShell(image, QPointF(300, 145) - o));
    EXPECT_TRUE(isDesk(image, QPointF(45, 160) - o));
}

TEST(ViewRender, TallDeck)
{
    Defaults::standard().set(QStringLiteral("hint.twistToScrub"), false);
    ViewRenderNotch n;
    n.nowPlaying.publish(track());
    n.state.setExpanded(true);
    n.jump({{Key::ph, 1}, {Key::pw, 1}, {Key::pwNear, 1}, {Key::c, 1}, {Key::tall, 1}});
    const QImage image = render(n.scene, QRectF(40, 0, 560, 340), QStringLiteral("tall-deck"));
    const QPointF o(40, 0);
    // the title at (184, Y + 4) of the canvas, 18 pt down at full height: panel x 244, y 62
    EXPECT_GT(brightIn(image, QRectF(244, 62, 80, 20), o), 40);
    // the ordinary home column has faded out
    EXPECT_EQ(brightIn(image, QRectF(182, 40, 120, 22), o), 0);
    EXPECT_TRUE(isShell(image, QPointF(320, 320) - o));
}

TEST(ViewRender, ShelfGrid)
{
    ViewRenderNotch n;
    std::vector<QUrl> files;
    for (const char* name : {"Brief.pdf", "Floor plan.png", "Offer v3.docx", "Site photos",
                             "Notes.txt", "Contract.pdf", "Budget.xlsx"})
        files.push_back(QUrl::fromLocalFile(QDir::temp().filePath(QString::fromUtf8(name))));
    Shelf demo(files);
    NotchRootView::Models m;
    QGraphicsScene scene(QRectF(0, 0, 640, 384));
    m.state = &n.state;
    m.nowPlaying = &n.nowPlaying;
    m.shelf = &demo;
    m.motion = &n.motion;
    m.ambience = &n.ambience;
    m.conductor = &n.conductor;
    m.pointer = &n.pointer;
    m.dropFX = &n.dropFX;
    m.bridge = &n.bridge;
    m.band = &TovoPills::shared().band;
    scene.addItem(new NotchRootView(m));
    n.state.setExpanded(true);
    n.state.setTab(NotchState::Tab::shelf);
    n.jump({{Key::ph, 1},
            {Key::pw, 1},
            {Key::pwNear, 1},
            {Key::c, 1},
            {Key::tall, 1},
            {Key::page, 1}});
    const QImage image = render(scene, QRectF(40, 0, 560, 340), QStringLiteral("shelf-grid"));
    const QPointF o(40, 0);
    // five tiles 94 pt apart in the first row, the last two under them
    EXPECT_GT(brightIn(image, QRectF(88, 72, 88, 68), o, 120), 20);
    EXPECT_GT(brightIn(image, QRectF(88 + 4 * 94, 72, 88, 68), o, 120), 20);
    EXPECT_GT(brightIn(image, QRectF(88 + 94, 150, 88, 68), o, 120), 20);
    EXPECT_EQ(brightIn(image, QRectF(88 + 2 * 94, 150, 88, 68), o, 120), 0);
    EXPECT_FALSE(n.state.shelfGridScrollable);
}

TEST(ViewRender, Scrubber)
{
    QGraphicsScene scene(0, 0, 180, 40);
    NowPlaying np;
    np.publish(track());
    Ambience ambience;
    AmbientConductor conductor;
    scene.addRect(scene.sceneRect(), Qt::NoPen, Qt::black);
    auto* bar = new TallScrubber(&np, 160, true, &ambience, &conductor);
    scene.addItem(bar);
    bar->setPos(10, 8);
    const QImage image = render(scene, scene.sceneRect(), QStringLiteral("scrubber"));
    // filled to 72 / 205 of 160 pt: bright before the fill's end, dim after it
    EXPECT_GT(qGray(image.pixel(QPoint(2 * (10 + 20), 2 * (8 + 3)))), 160);
    EXPECT_LT(qGray(image.pixel(QPoint(2 * (10 + 120), 2 * (8 + 3)))), 160);
    // the times under it
    EXPECT_GT(brightIn(image, QRectF(10, 18, 30, 16), {}, 90), 10);
    EXPECT_GT(brightIn(image, QRectF(130, 18, 40, 16), {}, 90), 10);
}

// The closed volume display, each state in its own notch: at 0, at half, at
// full and muted. The vial's liquid reads the level apart, the crossed-out
// speaker tells muted from 0, and the wings are as wide as what they show.
TEST(ViewRender, ClosedVolumeDisplay)
{
    struct Case
    {
        const char* name;
        double level;
        bool muted;
    };
    const Case cases[] = {
        {"volume-0", 0, false},
        {"volume-50", 0.5, false},
        {"volume-100", 1, false},
        {"volume-muted", 0, true},
    };
    std::vector<QImage> shown; // the display alone, case by case
    std::vector<int> liquid;   // its vial's lit pixels
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewRenderNotch n;
        n.look.setSysLevel(c.level);
        n.look.setVolMuted(c.muted);
        n.state.setActivity(NotchState::Activity::volume);
        n.jump({{Key::vol, 1}, {Key::lvl, c.level}});
        const VialLiquid* vial = nullptr;
        for (QGraphicsItem* item : n.scene.items())
            if (const auto* v = dynamic_cast<const VialLiquid*>(item->toGraphicsObject()))
                vial = v;
        ASSERT_NE(vial, nullptr);
        ASSERT_TRUE(vial->isVisible());
        const QRectF source(0, 0, 640, 80);
        QImage image((source.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(kDesk);
        QPainter p(&image);
        n.scene.render(&p, QRectF(image.rect()), source);
        p.end();
        saveRender(image, QString::fromUtf8(c.name));

        const QRectF glass = vial->vial();
        EXPECT_DOUBLE_EQ(glass.height(), VialLiquid::liquidHeight + VialLiquid::headroom);
        liquid.push_back(brightIn(image, glass, {}, 120));
        const QRectF display = vial->sceneBoundingRect();
        shown.push_back(image.copy(QRectF(display.topLeft() * 2, display.size() * 2).toRect()));

        // the shell's right half at the display's middle: from the notch's edge to the desk's
        const double y = glass.center().y();
        const double notchRight = 320 + n.state.notchSize().width() / 2;
        double shellRight = 639;
        while (shellRight > notchRight && isDesk(image, QPointF(shellRight, y)))
            shellRight -= 0.5;
        // what the wing shows lies within it, and the wing is no wider than that and a margin
        EXPECT_GE(display.left(), notchRight);
        EXPECT_LE(display.right(), shellRight);
        EXPECT_LE(shellRight - notchRight, display.width() + 24);
        EXPECT_GT(brightIn(image, display, {}, 120), 0) << "the symbol and the number";
    }
    // 0, half and full read apart in the vial; muted differs from 0 beside it
    EXPECT_LT(liquid[0] * 2, liquid[1]);
    EXPECT_LT(liquid[1] * 3, liquid[2] * 2);
    EXPECT_EQ(liquid[3], liquid[0]) << "muted, the liquid is down as at 0";
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_TRUE(shown[a] != shown[b]) << cases[a].name << " and " << cases[b].name;
}

} // namespace
