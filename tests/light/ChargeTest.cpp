#include "light/ChargeLevel.h"
#include "light/ChargeRules.h"
#include "ui/MT.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ChargeRules, WingVis)
{
    struct Case
    {
        const char* name;
        double a;
        double ph;
        double want;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "barely_out_shows_nothing", .a = 0.1,  .ph = 0,    .want = 0},
        {.name = "whole_at_55_percent",      .a = 0.55, .ph = 0,    .want = 1},
        {.name = "half_way_up_the_fade",     .a = 1,    .ph = 0.1,  .want = 0.5},
        {.name = "gone_at_a_fifth_open",     .a = 1,    .ph = 0.2,  .want = 0},
        {.name = "gone_further_open",        .a = 1,    .ph = 0.7,  .want = 0},
        {.name = "spread_past_1_counts_as_1", .a = 1.6, .ph = 0.1,  .want = 0.5},
        {.name = "negative_spread",          .a = -1,   .ph = 0,    .want = 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ChargeRules::wingVis(c.a, c.ph), c.want, 1e-12);
    }
}

TEST(ChargeRules, BoltBoxIsTheLeftWingSquareWithAFloor)
{
    // 200 × 32 notch, wings fully out: span = 200 + 12 + 46 × 2 = 304
    const QRectF box = ChargeRules::boltBox({.notch = {200, 32}, .a = 1});
    EXPECT_EQ(box, QRectF(320 - 152 + 14, 5, 22, 22));
    // the shell's offset and swell move it; a spread past 1 counts as 1
    const QRectF moved =
        ChargeRules::boltBox({.notch = {200, 32}, .a = 1.4, .swell = 1, .shellOffsetX = 10});
    EXPECT_EQ(moved, box.translated(10 - 9, 0));
    // a shell too small for a positive box: 1 × 1 around the box's centre
    const QRectF tiny = ChargeRules::boltBox({.notch = {100, 4}, .a = 0});
    EXPECT_EQ(tiny.size(), QSizeF(1, 1));
    const double side = 4 - 10;
    EXPECT_EQ(tiny.center(), QPointF(320 - 56 + 14 + side / 2, 5 + side / 2));
}

TEST(ChargeRules, BoltShapeSpansItsRect)
{
    const QRectF r(10, 20, 100, 200);
    const QPainterPath bolt = ChargeRules::boltShape(r);
    EXPECT_EQ(bolt.boundingRect(), QRectF(18, 20, 84, 200));
    EXPECT_TRUE(bolt.contains(QPointF(10 + 0.5 * 100, 20 + 0.49 * 200)));
    EXPECT_FALSE(bolt.contains(QPointF(10 + 0.1 * 100, 20 + 0.1 * 200)));
}

TEST(ChargeLevel, ShowsNothingBeforeTheWingIsReadyThenRolls)
{
    ChargeLevel level;
    level.setLevel(81);
    EXPECT_EQ(level.shown(), std::nullopt);
    EXPECT_EQ(level.text(), QString());
    level.setLevel(80); // a change before the first display stays hidden
    EXPECT_EQ(level.shown(), std::nullopt);
    level.setLevel(81);
    level.setReady(true);
    EXPECT_EQ(level.shown(), 81);
    EXPECT_EQ(level.text(), QStringLiteral("81%"));
    level.setLevel(82);
    EXPECT_EQ(level.shown(), 82);
    EXPECT_EQ(level.text(), QStringLiteral("82%"));
    // falling below half visibility keeps the shown value
    level.setReady(false);
    level.setLevel(83);
    EXPECT_EQ(level.shown(), 83);
}

} // namespace
