#include "ui/Transitions.h"

#include "ui/TokenAnimation.h"

#include <gtest/gtest.h>

namespace {

Reveal::Inputs at(double value, double side = 0, bool rm = false)
{
    Reveal::Inputs in;
    in.value = value;
    in.contentSide = side;
    in.reduceMotion = rm;
    return in;
}

TEST(Reveal, ContentAxisComesInFromNothingToWhole)
{
    const Reveal r(0.3, Reveal::Axis::c);
    const Effect before = r.effect(at(0.3));
    EXPECT_DOUBLE_EQ(before.opacity, 0);
    EXPECT_DOUBLE_EQ(before.blur, 8);
    EXPECT_DOUBLE_EQ(before.scale, 0.92);
    EXPECT_DOUBLE_EQ(before.offset.y(), -8);
    const Effect in = r.effect(at(1));
    EXPECT_DOUBLE_EQ(in.opacity, 1);
    EXPECT_DOUBLE_EQ(in.blur, 0);
    EXPECT_DOUBLE_EQ(in.scale, 1);
    EXPECT_TRUE(in.offset.isNull());
}

TEST(Reveal, LateDelayKeepsTheWindowAtItsFloor)
{
    // a window of 0.05: half way through it at 0.99 + 0.025
    const Reveal r(0.99, Reveal::Axis::c);
    EXPECT_NEAR(r.effect(at(0.99 + 0.025)).opacity, 0.5, 1e-9);
    const Reveal wings(0.99, Reveal::Axis::a);
    EXPECT_NEAR(wings.effect(at(0.99 + 0.025)).opacity, 0.5, 1e-9);
}

TEST(Reveal, ColumnsStaggerFromTheSideTheContentSlidesIn)
{
    const auto opacityOf = [](int column, double side, double c) {
        Reveal r(0, Reveal::Axis::c);
        r.column = column;
        return r.effect(at(c, side)).opacity;
    };
    // at c = 0.07 only the first column to come in has started
    EXPECT_GT(opacityOf(0, 1, 0.07), 0);
    EXPECT_DOUBLE_EQ(opacityOf(1, 1, 0.07), 0);
    EXPECT_GT(opacityOf(1, 1, 0.0701), 0);
    EXPECT_GT(opacityOf(3, -1, 0.07), 0);
    EXPECT_DOUBLE_EQ(opacityOf(2, -1, 0.07), 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_DOUBLE_EQ(opacityOf(c, 0, 0.2), opacityOf(0, 0, 0.2));
    // the slide comes from the content's side
    Reveal r(0, Reveal::Axis::c);
    r.column = 0;
    EXPECT_LT(r.effect(at(0.1, 1)).offset.x(), 0);
}

TEST(Reveal, GuardHoldsAnElementThatSitsTooCloseToTheShell)
{
    Reveal r(0, Reveal::Axis::c);
    r.frame = QRectF(105, 20, 50, 20);
    Reveal::Inputs in = at(1);
    in.shell = QRectF(100, 0, 300, 150); // 5 pt inside the left edge
    EXPECT_LE(r.effect(in).opacity, 0.5);
    r.guards = false;
    EXPECT_DOUBLE_EQ(r.effect(in).opacity, 1);
}

TEST(Reveal, ReducedMotionFadesWithoutMoving)
{
    Reveal r(0, Reveal::Axis::c);
    r.scaleY = true;
    r.column = 2;
    const Effect e = r.effect(at(0.2, 1, true));
    EXPECT_GT(e.opacity, 0);
    EXPECT_LT(e.opacity, 1);
    EXPECT_EQ(e.blur, 0);
    EXPECT_EQ(e.scale, 1);
    EXPECT_EQ(e.scaleY, 1);
    EXPECT_TRUE(e.offset.isNull());
    const Effect peek = Reveal(0.1, Reveal::Axis::pk).effect(at(0.3, 0, true));
    EXPECT_EQ(peek.scale, 1);
    EXPECT_TRUE(peek.offset.isNull());
}

TEST(Reveal, NestedRevealCompensatesItsParent)
{
    Reveal child(0.2, Reveal::Axis::c);
    child.relative = 0.1;
    // parent fully in, child fully in: nothing left to compensate
    const Effect done = child.effect(at(1));
    EXPECT_DOUBLE_EQ(done.opacity, 1);
    EXPECT_DOUBLE_EQ(done.scale, 1);
    // part way the child is behind its parent, never above full opacity
    const Effect mid = child.effect(at(0.3));
    EXPECT_LT(mid.opacity, 1);
    EXPECT_LT(mid.scale, 1);
    EXPECT_LT(mid.offset.y(), 0);
}

TEST(Reveal, MeasuresToTwoPoints)
{
    EXPECT_EQ(Reveal::measured(QRectF(10.9, 3.2, 40.8, 17.1)), QRectF(10, 4, 40, 18));
}

TEST(TallFade, FadesOutHalfWayAndStopsTakingHits)
{
    const TallFade f{0.2, 0.8, true};
    EXPECT_DOUBLE_EQ(f.opacity(0.5), 0.5);
    EXPECT_FALSE(f.takesHits(0.5));
    EXPECT_TRUE(f.takesHits(0.3));
    EXPECT_DOUBLE_EQ(TallFade({0.2, 0.8, false}).opacity(0.9), 1);
}

TEST(InkContainer, TakesHitsOnlyWhenNearlyIn)
{
    EXPECT_FALSE(InkContainer::takesHits(0.85));
    EXPECT_TRUE(InkContainer::takesHits(0.851));
}

TEST(Swap, SkipSlidesTheNewArtworkInFromTheSide)
{
    const SwapMood skip{1, false};
    const Effect in = Swap::heroIn(skip, 0, false);
    EXPECT_DOUBLE_EQ(in.offset.x(), 26);
    EXPECT_DOUBLE_EQ(in.turn, -28);
    EXPECT_DOUBLE_EQ(in.turnAnchorX, 0); // about its leading edge
    EXPECT_DOUBLE_EQ(in.opacity, 0);
    EXPECT_EQ(Swap::heroIn(skip, 1, false), (Effect{.anchor = {0.5, 0.5}, .turnAnchorX = 0}));
    // the old one is gone within the first 0.16 s of the 0.35 s removal, the other way
    const Effect out = Swap::heroOut(skip, 0.16 / 0.35, false);
    EXPECT_DOUBLE_EQ(out.opacity, 0);
    EXPECT_LT(out.offset.x(), 0);
    EXPECT_DOUBLE_EQ(out.turnAnchorX, 1);
    EXPECT_DOUBLE_EQ(Swap::hero(skip, false).out.anim.duration, 0.35);
}

TEST(Swap, HeroAnimationsFollowTheMood)
{
    EXPECT_DOUBLE_EQ(Swap::hero({0, true}, false).in.delay, 0.16);
    EXPECT_EQ(Swap::hero({0, true}, false).in.anim.response, MT::flipIn.response);
    EXPECT_DOUBLE_EQ(Swap::hero({0, false}, false).in.delay, 0.1);
    EXPECT_DOUBLE_EQ(Swap::hero({1, false}, false).in.delay, 0);
    // reduced motion: a fade only
    const Effect rm = Swap::heroIn({1, true}, 0, true);
    EXPECT_EQ(rm.turn, 0);
    EXPECT_TRUE(rm.offset.isNull());
    EXPECT_EQ(rm.opacity, 0);
    EXPECT_DOUBLE_EQ(Swap::heroOut({1, false}, 0.5, true).opacity, 0.5);
}

TEST(Swap, TitleWithoutSkipRaisesItsGlyphs)
{
    const Swap::WordLook before = Swap::wordsIn(Swap::Words::title, 0, 0, false);
    EXPECT_EQ(before.glyphs, 0);
    EXPECT_EQ(before.effect.opacity, 1);
    const Swap::WordLook artist = Swap::wordsIn(Swap::Words::artist, 0, 0, false);
    EXPECT_EQ(artist.glyphs, 1);
    EXPECT_DOUBLE_EQ(artist.effect.offset.y(), 6);
    EXPECT_DOUBLE_EQ(Swap::words(Swap::Words::artist, nullptr, false).in.delay, 0.06);
    const SwapMood skip{-1, false};
    EXPECT_DOUBLE_EQ(Swap::words(Swap::Words::title, &skip, false).in.delay, 0.04);
    EXPECT_DOUBLE_EQ(Swap::wordsOut(Swap::Words::title, &skip, 1, false).offset.x(), 18);
    // the title's fade is over after 0.14 s of 0.16 s
    EXPECT_DOUBLE_EQ(Swap::wordsOut(Swap::Words::title, nullptr, 0.875, false).opacity, 0);
    EXPECT_DOUBLE_EQ(Swap::wordsOut(Swap::Words::artist, nullptr, 1, false).offset.y(), -6);
}

TEST(GlyphRise, FortySlicesStaggerAndRise)
{
    EXPECT_DOUBLE_EQ(GlyphRise::stagger(40), 0.00625);
    EXPECT_DOUBLE_EQ(GlyphRise::window(40), 0.17625);
    EXPECT_DOUBLE_EQ(GlyphRise::window(0), 0.42);
    EXPECT_FALSE(GlyphRise::slice(0, 0, 40));
    // later slices start later
    const auto first = GlyphRise::slice(0.2, 0, 40);
    const auto last = GlyphRise::slice(0.2, 39, 40);
    ASSERT_TRUE(first);
    EXPECT_FALSE(last);
    EXPECT_GT(first->dy, 0);
    EXPECT_EQ(GlyphRise::slice(1, 39, 40), GlyphRise::Slice{});
}

TEST(TokenAnimation, SpringsAndCurvesRunFromZeroToOne)
{
    EXPECT_DOUBLE_EQ(TokenAnimation::valueAt(MT::cardOut, 0), 0);
    EXPECT_DOUBLE_EQ(TokenAnimation::valueAt(MT::cardOut, 0.16), 1);
    EXPECT_DOUBLE_EQ(TokenAnimation::settleTime(MT::cardOut), 0.16);
    // an underdamped spring passes its target before it rests
    double peak = 0;
    for (double t = 0; t < 1; t += 0.01)
        peak = std::max(peak, TokenAnimation::valueAt(MT::cardIn, t));
    EXPECT_GT(peak, 1);
    const double settle = TokenAnimation::settleTime(MT::cardIn);
    EXPECT_GT(settle, 0.3);
    EXPECT_LT(settle, 2);
    EXPECT_NEAR(TokenAnimation::valueAt(MT::cardIn, settle), 1, 0.002);
}

} // namespace
