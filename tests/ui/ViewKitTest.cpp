#include "ui/ViewKit.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include <gtest/gtest.h>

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

} // namespace
