#include "notch/PointerField.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Counts every change the field publishes.
struct Published
{
    explicit Published(PointerField& f)
    {
        for (auto signal : {&PointerField::proximityChanged, &PointerField::leanXChanged,
                            &PointerField::fileKChanged, &PointerField::fileXChanged,
                            &PointerField::cardUVChanged, &PointerField::cardInChanged,
                            &PointerField::panelUVChanged, &PointerField::panelInChanged,
                            &PointerField::panelPChanged, &PointerField::artHoverChanged,
                            &PointerField::wingUChanged})
            QObject::connect(&f, signal, &f, [this] { ++count; });
    }
    int count = 0;
};

TEST(PointerField, UpdateDropsSmallMovesButAlwaysPublishesZero)
{
    PointerField f;
    f.update(0.5, 0, 0, 0);
    QSignalSpy proximity(&f, &PointerField::proximityChanged);
    f.update(0.51, 0, 0, 0);
    EXPECT_EQ(proximity.count(), 0);
    EXPECT_EQ(f.proximity(), 0.5);

    f.setProximity(0.01);
    proximity.clear();
    f.update(0, 0, 0, 0);
    EXPECT_EQ(proximity.count(), 1);
    EXPECT_EQ(f.proximity(), 0);
    EXPECT_FALSE(f.animation()); // the hover commit's values are set without animation
}

TEST(PointerField, FileXFollowsOnlyAnApproachingFile)
{
    PointerField f;
    f.update(0, 0, 0, 100);
    EXPECT_EQ(f.fileX(), 0); // no file approaches: the last x stays

    f.update(0, 0, 0.3, 100);
    EXPECT_EQ(f.fileX(), 100);
    f.update(0, 0, 0.3, 100.4f);
    EXPECT_EQ(f.fileX(), 100);
    f.update(0, 0, 0.3, 100.6f);
    EXPECT_EQ(f.fileX(), 100.6f);
}

TEST(PointerField, HoverCardTracksTheArtworkAndReleasesWithTheReleaseCurve)
{
    PointerField f;
    const QRectF card(0, 0, 200, 100), art(0, 0, 50, 50);
    f.hoverCard(QPointF(10, 10), card, art);
    EXPECT_TRUE(f.artHover());
    EXPECT_EQ(f.cardIn(), 1);
    EXPECT_EQ(f.cardUV(), QPointF(-0.9, -0.8));
    EXPECT_EQ(f.animation(), MT::anim(MT::tiltFollow));

    f.hoverCard(QPointF(150, 50), card, art); // still on the card, off the artwork
    EXPECT_FALSE(f.artHover());
    EXPECT_EQ(f.cardIn(), 1);

    f.hoverCard(std::nullopt, card, art);
    EXPECT_EQ(f.cardIn(), 0);
    EXPECT_EQ(f.cardUV(), QPointF());
    EXPECT_EQ(f.animation(), MT::anim(MT::parallaxRelease));
}

TEST(PointerField, ReleasingAnIdleCardPublishesNothing)
{
    PointerField f;
    Published published(f);
    f.hoverCard(std::nullopt, QRectF(0, 0, 10, 10), QRectF());
    f.hoverPanel(std::nullopt, QRectF(0, 0, 10, 10));
    EXPECT_EQ(published.count, 0);
    EXPECT_FALSE(f.animation());
}

TEST(PointerField, HoverPanelIgnoresSubPointMovesOnceIn)
{
    PointerField f;
    const QRectF panel(60, 0, 520, 152);
    f.hoverPanel(QPointF(320, 76), panel);
    EXPECT_EQ(f.panelIn(), 1);
    EXPECT_EQ(f.panelUV(), QPointF(0, 0));
    Published published(f);
    f.hoverPanel(QPointF(320.3, 76), panel);
    EXPECT_EQ(published.count, 0);
    f.hoverPanel(QPointF(580, 152), panel);
    EXPECT_EQ(f.panelUV(), QPointF(1, 1));
    EXPECT_EQ(f.panelP(), QPointF(580, 152));

    f.hoverPanel(std::nullopt, panel);
    EXPECT_EQ(f.panelIn(), 0);
    EXPECT_EQ(f.panelP(), QPointF(580, 152)); // the lights keep the last point
}

TEST(PointerField, WingReleasesToZeroButIgnoresTinyMoves)
{
    PointerField f;
    f.setWing(0.01);
    EXPECT_EQ(f.wingU(), 0);
    f.setWingU(0.01);
    f.setWing(0);
    EXPECT_EQ(f.wingU(), 0);
    EXPECT_EQ(f.animation(), MT::anim(MT::parallaxRelease));
    f.setWing(0.5);
    EXPECT_EQ(f.animation(), MT::anim(MT::tiltFollow));
}

TEST(PointerField, UvClampsAndHandlesEmptyRects)
{
    EXPECT_EQ(PointerField::uv({5, 5}, QRectF(0, 0, 0, 10)), QPointF());
    EXPECT_EQ(PointerField::uv({500, 5}, QRectF(0, 0, 100, 10)).x(), 1);
    EXPECT_EQ(PointerField::uv({25, 7.5}, QRectF(0, 0, 100, 10)), QPointF(-0.5, 0.5));
}

TEST(PointerField, HoldPinsTheHoverButNotTheCommit)
{
    PointerField f;
    f.hold(QPointF(0.5, -0.5), QRectF(0, 0, 200, 100));
    EXPECT_TRUE(f.locked());
    EXPECT_EQ(f.panelP(), QPointF(150, 25));
    EXPECT_TRUE(f.artHover());

    Published published(f);
    f.hoverCard(std::nullopt, QRectF(0, 0, 10, 10), QRectF());
    f.hoverPanel(QPointF(1, 1), QRectF(0, 0, 10, 10));
    f.setWing(0.7);
    EXPECT_EQ(published.count, 0);
    EXPECT_EQ(f.cardIn(), 1);

    f.update(0.8, 0, 0, 0);
    EXPECT_EQ(f.proximity(), 0.8);
}

} // namespace
