#include "notch/MotionItems.h"

#include "notch/NotchMotion.h"

#include <QGraphicsRectItem>

#include <gtest/gtest.h>

#include <optional>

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

// An element below the outline stays out as soon as the content clock
// reaches it, wherever its column places it in the stagger; unguarded, the
// same element would show.
TEST(RevealItem, TheOutlineHoldsBackAnElementFromItsFirstFrame)
{
    struct Row
    {
        std::optional<int> column;
        double side;
        int rank; // the column's place in the stagger from that side
    };
    const Row rows[] = {{std::nullopt, 1, 0}, {1, 1, 1}, {2, -1, 1}, {0, -1, 3}};
    const QRectF below(300, 200, 40, 20);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "column " << row.column.value_or(-1) << " side " << row.side);
        NotchMotion motion;
        motion.setContentSide(row.side);
        Reveal reveal(0.1, Reveal::Axis::c);
        reveal.column = row.column;
        motion.jump(NotchMotion::Key::c, 0.1 + 0.07 * row.rank + 0.04);
        Reveal open = reveal;
        open.guards = false;
        RevealItem free(&motion, open, below, nullptr);
        ASSERT_GT(free.opacity(), 0);
        RevealItem held(&motion, reveal, below, nullptr);
        EXPECT_EQ(held.opacity(), 0);
    }
}

// Out of sight, the items that follow the motion are left as they were; shown
// again, with the card that carries them, they show where the motion is then.
TEST(MotionItems, OutOfSightTheyCatchUpAsTheyAreShown)
{
    NotchMotion motion;
    motion.jump(NotchMotion::Key::a, 0);
    motion.jump(NotchMotion::Key::tall, 0);
    QGraphicsRectItem card;
    Reveal reveal(0, Reveal::Axis::a);
    RevealItem item(&motion, reveal, QRectF(0, 0, 100, 20), &card);
    TallFadeItem fade(&motion, {.from = 0, .to = 1}, &card);
    ASSERT_EQ(item.opacity(), 0);
    ASSERT_EQ(fade.opacity(), 0);
    card.hide();
    motion.jump(NotchMotion::Key::a, 1);
    motion.jump(NotchMotion::Key::tall, 1);
    EXPECT_EQ(item.opacity(), 0);
    EXPECT_EQ(fade.opacity(), 0);
    card.show();
    EXPECT_EQ(item.opacity(), 1);
    EXPECT_EQ(item.transform(), reveal.effect({.value = 1}).transform(QRectF(0, 0, 100, 20)));
    EXPECT_EQ(fade.opacity(), 1);
}

} // namespace
