#include "Desk/nearby/SideDropLayout.h"

#include <gtest/gtest.h>

namespace {

QList<Nearby::DropTarget> targets(int n)
{
    QList<Nearby::DropTarget> out;
    for (int i = 0; i < n; ++i)
        out.append({.id = QString("peer%1").arg(i), .name = QString("Mac %1").arg(i)});
    return out;
}

// Row bottoms measured upwards from the panel's bottom edge.
QList<double> bottomsUp(const SideDropLayout::Layout& l)
{
    QList<double> out;
    for (const SideDropLayout::Row& row : l.rows)
        out.append(l.panel.height() - row.frame.bottom());
    return out;
}

const QRectF kScreen(0, 0, 1440, 900);

TEST(SideDropLayout, RowsStackFromTheTop)
{
    struct Case
    {
        const char* name;
        int rows;
        double height;
        QList<double> bottoms;
    };
    const Case cases[] = {
        {.name = "one_row", .rows = 1, .height = 76, .bottoms = {6}},
        {.name = "four_rows", .rows = 4, .height = 268, .bottoms = {198, 134, 70, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto l = SideDropLayout::layout({.targets = targets(c.rows),
                                               .point = {1439, 450},
                                               .side = "right",
                                               .screens = {kScreen}});
        ASSERT_TRUE(l);
        EXPECT_EQ(l->panel.height(), c.height);
        EXPECT_EQ(bottomsUp(*l), c.bottoms);
        EXPECT_EQ(l->rows.first().frame.top(), 10);
        for (const auto& row : l->rows)
            EXPECT_EQ(row.frame.size(), QSizeF(230, 60));
    }
}

TEST(SideDropLayout, PanelKeepsItsMarginsAndSide)
{
    struct Case
    {
        const char* name;
        QPointF point;
        QString side;
        QRectF panel;
        QString firstLabel;
    };
    const QRectF second(1440, 100, 1920, 1080);
    const Case cases[] = {
        {.name = "centred_on_pointer",
         .point = {1439, 450},
         .side = "right",
         .panel = {1206, 412, 230, 76},
         .firstLabel = "Mac 0 \u2192"},
        {.name = "top_keeps_40",
         .point = {1439, 0},
         .side = "right",
         .panel = {1206, 40, 230, 76},
         .firstLabel = "Mac 0 \u2192"},
        {.name = "bottom_keeps_10",
         .point = {1439, 899},
         .side = "right",
         .panel = {1206, 814, 230, 76},
         .firstLabel = "Mac 0 \u2192"},
        {.name = "left_edge",
         .point = {0, 450},
         .side = "left",
         .panel = {4, 412, 230, 76},
         .firstLabel = "\u2190 Mac 0"},
        {.name = "unknown_side_is_right",
         .point = {1439, 450},
         .side = "up",
         .panel = {1206, 412, 230, 76},
         .firstLabel = "Mac 0 \u2192"},
        {.name = "screen_under_pointer",
         .point = {3359, 600},
         .side = "right",
         .panel = {3126, 562, 230, 76},
         .firstLabel = "Mac 0 \u2192"},
        {.name = "outside_every_screen_takes_main",
         .point = {-50, 450},
         .side = "left",
         .panel = {4, 412, 230, 76},
         .firstLabel = "\u2190 Mac 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto l = SideDropLayout::layout({.targets = targets(1),
                                               .point = c.point,
                                               .side = c.side,
                                               .screens = {kScreen, second},
                                               .main = kScreen});
        ASSERT_TRUE(l);
        EXPECT_EQ(l->panel, c.panel);
        EXPECT_EQ(l->rows.first().label, c.firstLabel);
        EXPECT_EQ(l->rows.first().peerID, "peer0");
    }
}

TEST(SideDropLayout, TopMarginWinsOnAShortScreen)
{
    const auto l = SideDropLayout::layout({.targets = targets(4),
                                           .point = {199, 100},
                                           .side = "right",
                                           .screens = {QRectF(0, 0, 200, 200)}});
    ASSERT_TRUE(l);
    EXPECT_EQ(l->panel.top(), 40);
}

TEST(SideDropLayout, NoScreenShowsNothing)
{
    EXPECT_FALSE(SideDropLayout::layout({.targets = targets(1), .point = {5, 5}, .side = "right"}));
}

} // namespace
