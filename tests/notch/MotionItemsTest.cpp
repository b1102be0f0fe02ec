#include "notch/MotionItems.h"

#include "notch/NotchMotion.h"

#include <gtest/gtest.h>

namespace {

// A reveal half way in scales about a point of its rectangle: given a new
// rectangle mid-way, it scales about the new one's point at once.
TEST(RevealItem, ANewRectangleMovesTheScaleWithIt)
{
    NotchMotion motion;
    motion.jump(NotchMotion::Key::c, 0.3);
    Reveal reveal(0, Reveal::Axis::c);
    reveal.guards = false;
    const QRectF small(0, 0, 100, 20);
    const QRectF wide(40, 10, 300, 60);
    RevealItem item(&motion, reveal, small, nullptr);
    ASSERT_NE(item.effect().scale, 1);
    ASSERT_NE(item.effect().transform(small), item.effect().transform(wide));
    EXPECT_EQ(item.transform(), item.effect().transform(small));
    item.setRect(wide);
    EXPECT_EQ(item.transform(), item.effect().transform(wide));
}

} // namespace
