#include "ui/ViewKit.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Painted, ReachIsWhatShowsOfAnItemAndWhatItCarries)
{
    QGraphicsScene scene;
    auto* group = new GroupItem; // draws nothing itself
    scene.addItem(group);
    auto* card = new QGraphicsRectItem(0, 0, 100, 40, group);
    card->setPos(20, 10);
    auto* hidden = new QGraphicsRectItem(0, 0, 300, 300, group);
    hidden->setVisible(false);
    auto* clear = new QGraphicsRectItem(0, 0, 300, 300, group);
    clear->setOpacity(0);
    const QRectF pen = card->boundingRect(); // the outline's half pen around the rectangle
    EXPECT_EQ(Painted::reach(group), pen.translated(20, 10));

    // a blur spreads what shows
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(8);
    card->setGraphicsEffect(blur);
    EXPECT_EQ(Painted::reach(group), blur->boundingRectFor(pen).translated(20, 10));

    // nothing shows of a hidden group
    group->setVisible(false);
    EXPECT_TRUE(Painted::reach(group).isNull());
}

TEST(Painted, CoverHoldsThePixelsOfEveryRectangleAndNoOther)
{
    std::vector<QList<QRect>> cases = {
        {},
        {QRect(3, 4, 10, 6)},
        {QRect(0, 0, 5, 5), QRect()}, // an empty one adds nothing
        // a staircase of steps beside a narrowing core, grown so that they overlap
        {QRect(-2, -2, 24, 14), QRect(80, -2, 24, 14), QRect(-2, 8, 30, 10), QRect(74, 8, 30, 10),
         QRect(-2, 16, 106, 12)},
        {QRect(0, 0, 10, 10), QRect(10, 0, 10, 10)}, // touching sideways
        {QRect(0, 0, 10, 10), QRect(0, 10, 10, 10)}, // touching downward
        {QRect(0, 0, 10, 10), QRect(20, 30, 10, 10), QRect(5, 5, 20, 3)},
        {QRect(0, 0, 40, 40), QRect(10, 10, 5, 5)}, // one inside another
    };
    // and heaps of rectangles on a small grid, where edges meet and cross in every order
    std::mt19937 random(93);
    const auto at = [&random](int most) { return int(random() % unsigned(most + 1)); };
    for (int k = 0; k < 200; ++k) {
        QList<QRect> heap;
        for (int n = 1 + at(11); n > 0; --n)
            heap << QRect(at(30), at(30), at(20), at(20));
        cases.push_back(heap);
    }
    for (const QList<QRect>& rects : cases) {
        QRegion want;
        for (const QRect& r : rects)
            want += r;
        const QRegion got = Painted::cover(rects);
        EXPECT_TRUE(got.xored(want).isEmpty()) << rects.size() << " rectangles";
        // every pixel once: the bands neither overlap nor miss
        qint64 area = 0;
        for (const QRect& r : got)
            area += qint64(r.width()) * r.height();
        qint64 wantArea = 0;
        for (const QRect& r : want)
            wantArea += qint64(r.width()) * r.height();
        EXPECT_EQ(area, wantArea) << rects.size() << " rectangles";
    }
}

// A gate set again as it stands changes nothing; a gate set otherwise always
// takes, a first close included; a closed gate closes what the item carries.
TEST(HitGate, EachSetTakesAndAClosedParentClosesItsChildren)
{
    GroupItem parent;
    auto* child = new GroupItem(&parent);
    const bool steps[] = {false, false, true, true, false};
    for (const bool open : steps) {
        HitGate::set(&parent, open);
        EXPECT_EQ(HitGate::open(&parent), open);
        EXPECT_EQ(HitGate::open(child), open);
    }
    HitGate::set(child, true); // an open gate below a closed one lets nothing through
    EXPECT_FALSE(HitGate::open(child));
}

TEST(FirstShow, WorkUnderAHiddenLayerWaitsUntilTheLayerShows)
{
    QGraphicsScene scene;
    auto* layer = new GroupItem;
    scene.addItem(layer);
    auto* other = new GroupItem;
    scene.addItem(other);
    std::vector<QString> ran;

    // seen now: the work runs at once
    FirstShow::when(new GroupItem(layer), [&] { ran.push_back(QStringLiteral("seen")); });
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("seen")});

    ran.clear();
    layer->setOpacity(0);
    FirstShow::when(new GroupItem(new GroupItem(layer)),
                    [&] { ran.push_back(QStringLiteral("deep")); });
    auto* gone = new GroupItem(layer);
    FirstShow::when(gone, [&] { ran.push_back(QStringLiteral("gone")); });
    auto* hidden = new GroupItem(other);
    hidden->setVisible(false);
    FirstShow::when(hidden, [&] { ran.push_back(QStringLiteral("other")); });
    EXPECT_TRUE(ran.empty());

    delete gone; // its work goes with it
    FirstShow::shown(layer);
    // the layer's own work only: not the other layer's
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("deep")});
    FirstShow::shown(layer); // once only
    FirstShow::shown(other);
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("deep"), QStringLiteral("other")}));
}

} // namespace
