#include "notch/FarMoves.h"

#include <gtest/gtest.h>

namespace {

// The near zone's own edges: a pointer on them is near, half a point past
// them is far; the zone follows the panel's frame as it is now.
TEST(FarMoves, NearZoneEdgesBelongToIt)
{
    struct Case
    {
        const char* name;
        QRectF panel;
        QPointF p;
        bool near;
    };
    const QRectF wide(436, 0, 640, 384);
    const QRectF narrow(656, 0, 200, 32);
    const Case cases[] = {
        {"left_edge", wide, {176, 100}, true},
        {"past_left_edge", wide, {175.5, 100}, false},
        {"right_edge", wide, {1336, 100}, true},
        {"past_right_edge", wide, {1336.5, 100}, false},
        {"bottom_edge", wide, {756, 644}, true},
        {"past_bottom_edge", wide, {756, 644.5}, false},
        {"narrow_panel_bottom_edge", narrow, {756, 292}, true},
        {"narrow_panel_past_its_bottom", narrow, {756, 293}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FarMoves::isNear(c.panel, c.p), c.near);
    }
}

} // namespace
