#include "notch/ShellGeometry.h"

#include "notch/NotchMotion.h"
#include "ui/MT.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Key = NotchMotion::Key;
using Setup = std::function<void(NotchMotion&)>;

// Places the axes at values, at rest.
Setup at(std::initializer_list<std::pair<Key, double>> values)
{
    std::vector<std::pair<Key, double>> list(values);
    return [list](NotchMotion& m) {
        for (const auto& [key, value] : list)
            m.jump(key, value);
    };
}

Setup both(Setup a, Setup b)
{
    return [a, b](NotchMotion& m) {
        a(m);
        b(m);
    };
}

// A closing toward side 1 leaves that side stored.
void sideOne(NotchMotion& m)
{
    m.close(0, 1, std::nullopt);
}

struct Want
{
    std::optional<double> width, height, topRadius, bottomRadius, belly, offsetX, bulgeDepth,
        scaleX, scaleY;
};

struct Case
{
    const char* name;
    Setup setup;
    Want want;
    QSizeF notch{185, 32};
    bool resting = false;
};

double openRadius()
{
    return MT::L::openRadius();
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> list = {
        {.name = "rest_185",
         .setup = at({}),
         .want = {.width = 197,
                  .height = 32,
                  .topRadius = 6,
                  .bottomRadius = 10,
                  .belly = 0,
                  .offsetX = 0,
                  .bulgeDepth = 0,
                  .scaleX = 1,
                  .scaleY = 1}},
        {.name = "rest_190",
         .setup = at({}),
         .want = {.width = 202, .height = 32},
         .notch = {190, 32}},
        {.name = "open_panel",
         .setup = at({{Key::ph, 1}, {Key::pw, 1}, {Key::pwNear, 1}}),
         .want = {.width = 520, .height = 152, .topRadius = 14, .offsetX = 0}},
        {.name = "open_on_190_is_the_same_panel",
         .setup = at({{Key::ph, 1}, {Key::pw, 1}, {Key::pwNear, 1}}),
         .want = {.width = 520, .height = 152},
         .notch = {190, 32}},
        {.name = "height_overshoot_is_rubber_banded",
         .setup = at({{Key::ph, 1.5}, {Key::pw, 1}, {Key::pwNear, 1}}),
         .want = {.height = 32 + 120 * (1 + 0.12 * (1 - 1 / (0.5 * 0.55 / 0.12 + 1))),
                  .topRadius = 14}},
        {.name = "wings_widen_the_closed_notch",
         .setup = at({{Key::a, 1}}),
         .want = {.width = 289}},
        {.name = "short_peek_text_keeps_the_closed_width",
         .setup = at({{Key::pk, 1}, {Key::pkText, 59}}),
         .want = {.width = 197, .height = 88, .bottomRadius = 18}},
        {.name = "short_peek_text_on_a_small_notch_gives_146",
         .setup = at({{Key::pk, 1}, {Key::pkText, 59}}),
         .want = {.width = 146},
         .notch = {100, 32}},
        {.name = "peek_text_200",
         .setup = at({{Key::pk, 1}, {Key::pkText, 200}}),
         .want = {.width = 286}},
        {.name = "peek_text_capped",
         .setup = at({{Key::pk, 1}, {Key::pkText, 400}}),
         .want = {.width = 380}},
        {.name = "volume_widens_and_deepens",
         .setup = at({{Key::vol, 1}}),
         .want = {.width = 305, .height = 62}},
        {.name = "short_card_shrinks_the_open_panel",
         .setup = at({{Key::ph, 1}, {Key::pw, 1}, {Key::pwNear, 1}, {Key::short_, 1}}),
         .want = {.width = 400, .height = 84}},
        {.name = "wide_adds_to_both_sides",
         .setup = at({{Key::ph, 1}, {Key::pw, 1}, {Key::pwNear, 1}, {Key::wide, 30}}),
         .want = {.width = 580}},
        {.name = "tall_overshoot",
         .setup = at({{Key::ph, 1}, {Key::pw, 1}, {Key::pwNear, 1}, {Key::tall, 2}}),
         .want = {.height = 152 + 176 + 120 * (1 - 1 / (176 * 0.55 / 120 + 1)),
                  .bottomRadius = openRadius() + 8}},
        {.name = "squash_is_capped",
         .setup = at({{Key::ph, -0.2}}),
         .want = {.height = 32, .scaleY = 0.92}},
        {.name = "wobble_scales",
         .setup = at({{Key::wobble, 1}}),
         .want = {.scaleX = 1.06, .scaleY = 0.96}},
        {.name = "bulge_depth_clamps",
         .setup = at({{Key::bulge, 2}}),
         .want = {.bulgeDepth = 26 * 1.2}},
        {.name = "mouth_and_swell_round_the_corners",
         .setup = at({{Key::mouth, 1}, {Key::swell, 1}}),
         .want = {.width = 215, .height = 35, .bottomRadius = 20}},
        {.name = "resting_ignores_the_open_axes",
         .setup = at({{Key::ph, 1},
                      {Key::pw, 1},
                      {Key::pwNear, 1},
                      {Key::ox, 20},
                      {Key::bulge, 1},
                      {Key::wobble, 1},
                      {Key::pk, 1}}),
         .want = {.width = 197,
                  .height = 88,
                  .topRadius = 6,
                  .belly = 0,
                  .offsetX = 0,
                  .bulgeDepth = 0,
                  .scaleX = 1,
                  .scaleY = 1},
         .resting = true},
        {.name = "sided_halves_differ",
         .setup = both(sideOne, at({{Key::pw, 0.5}, {Key::pwNear, 1}})),
         .want = {.width = 260 + 179.25, .offsetX = (179.25 - 260) / 2}},
        {.name = "sided_entry_offset_is_clamped",
         .setup = both(sideOne, at({{Key::pw, 0.5}, {Key::pwNear, 1}, {Key::ox, 400}})),
         .want = {.offsetX = (179.25 - 260) / 2 + (260 - 92.5)}},
        {.name = "lean_leads_while_closed", .setup = at({{Key::lean, 5}}), .want = {.offsetX = 5}},
        {.name = "growing_height_bends_the_belly",
         .setup = [](NotchMotion& m) { m.set(Key::ph, 0.5, 2); },
         .want = {.belly = 2 * 0.006 * 120}},
        {.name = "belly_clamps_high",
         .setup = [](NotchMotion& m) { m.set(Key::ph, 0.5, 20); },
         .want = {.belly = 8}},
        {.name = "belly_clamps_low",
         .setup = [](NotchMotion& m) { m.set(Key::ph, 0.5, -20); },
         .want = {.belly = -4}},
        {.name = "stretch_order_overshoot_sags",
         .setup =
             [](NotchMotion& m) {
                 m.setOrder(NotchMotion::Order::stretch);
                 m.jump(Key::ph, 1.05);
             },
         .want = {.belly = 5.5}},
        {.name = "carried_belly", .setup = at({{Key::bellyCarry, 3}}), .want = {.belly = 3}},
    };
    return list;
}

TEST(ShellGeometry, Compute)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        NotchMotion m;
        m.clock = [] { return 0.0; };
        c.setup(m);
        const ShellGeometry g = ShellGeometry::compute(m, c.notch, true, c.resting);
        const Want& w = c.want;
        auto expect = [](const char* field, std::optional<double> want, double got) {
            if (want) {
                EXPECT_NEAR(got, *want, 1e-9) << field;
            }
        };
        expect("width", w.width, g.width);
        expect("height", w.height, g.height);
        expect("topRadius", w.topRadius, g.topRadius);
        expect("bottomRadius", w.bottomRadius, g.bottomRadius);
        expect("belly", w.belly, g.belly);
        expect("offsetX", w.offsetX, g.offsetX);
        expect("bulgeDepth", w.bulgeDepth, g.bulgeDepth);
        expect("scaleX", w.scaleX, g.scaleX);
        expect("scaleY", w.scaleY, g.scaleY);
    }
}

TEST(ShellGeometry, OpenBottomRadiusFollowsTheLook)
{
    NotchMotion m;
    for (Key k : {Key::ph, Key::pw, Key::pwNear})
        m.jump(k, 1);
    EXPECT_EQ(ShellGeometry::compute(m, {185, 32}, true, false).bottomRadius, openRadius());
}

TEST(ShellGeometry, BellyIsFlatUnderReduceMotion)
{
    NotchMotion m;
    m.set(Key::ph, 0.5, 5);
    MT::resetForSelfTest(MT::Temperament::lively, true);
    const ShellGeometry g = ShellGeometry::compute(m, {185, 32}, true, false);
    MT::resetForSelfTest(MT::Temperament::lively, false);
    EXPECT_EQ(g.belly, 0);
}

struct Change
{
    const char* name;
    Setup before;
    Setup change;
};

// Asked again after any change, the outline is the one a fresh engine in the
// same state gives: nothing worked out for an earlier frame is reused.
TEST(ShellGeometry, FollowsEveryChangeOfTheEngine)
{
    const auto quiet = [](NotchMotion&) {};
    const Change changes[] = {
        {"an_axis_written", quiet, at({{Key::ph, 1}})},
        {"the_order_set", at({{Key::ph, 1.2}}),
         [](NotchMotion& m) { m.setOrder(NotchMotion::Order::stretch); }},
        {"a_step", [](NotchMotion& m) { m.retarget(Key::ph, 1, MT::calm); },
         [](NotchMotion& m) { m.step(0.05); }},
        {"reduce_motion_switched", [](NotchMotion& m) { m.set(Key::ph, 0.5, 5); },
         [](NotchMotion&) { MT::resetForSelfTest(MT::Temperament::lively, true); }},
    };
    const QSizeF notch(185, 32);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        NotchMotion m;
        m.clock = [] { return 0.0; };
        c.before(m);
        const ShellGeometry was = ShellGeometry::compute(m, notch, true, false);
        c.change(m);
        const ShellGeometry now = ShellGeometry::compute(m, notch, true, false);
        NotchMotion fresh;
        fresh.clock = [] { return 0.0; };
        c.before(fresh);
        c.change(fresh);
        EXPECT_EQ(now, ShellGeometry::compute(fresh, notch, true, false));
        EXPECT_NE(now, was); // the change moves the outline at all
        MT::resetForSelfTest(MT::Temperament::lively, false);
    }
}

// Two engines as many writes old each get their own outline.
TEST(ShellGeometry, KeepsEnginesApart)
{
    NotchMotion a;
    NotchMotion b;
    a.jump(Key::ph, 1);
    b.jump(Key::pw, 1);
    const QSizeF notch(185, 32);
    const ShellGeometry ga = ShellGeometry::compute(a, notch, true, false);
    const ShellGeometry gb = ShellGeometry::compute(b, notch, true, false);
    EXPECT_NE(ga, gb);
    EXPECT_EQ(ShellGeometry::compute(a, notch, true, false), ga);
    EXPECT_GT(ga.height, gb.height);
}

TEST(ShellGeometry, RubberBandsStayUnderTheirCaps)
{
    EXPECT_EQ(ShellGeometry::rubber(-1), 0);
    EXPECT_EQ(ShellGeometry::rubber(0.4), 0.4);
    EXPECT_LT(ShellGeometry::rubber(100), 1.12);
    EXPECT_GT(ShellGeometry::rubber(100), 1.119);
    EXPECT_EQ(ShellGeometry::tallPoints(-0.5), 0);
    EXPECT_EQ(ShellGeometry::tallPoints(1), 176);
    EXPECT_LT(ShellGeometry::tallPoints(1e6), 296);
}

} // namespace
