#include "ui/MT.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeSystemMotion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(MTEnvironment, SlowmoParsing)
{
    struct Case
    {
        std::optional<QString> raw;
        double want;
    };
    const Case cases[] = {
        {std::nullopt, 1}, {"2", 2}, {"0.5", 0.5}, {"0", 1},   {"-1", 1},
        {"abc", 1},        {"", 1},  {"inf", 1},   {" 3 ", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw.value_or("<unset>").toStdString());
        EXPECT_EQ(MT::parseSlowmo(c.raw), c.want);
    }
}

TEST(MTEnvironment, DemoHoverClampsIntegers)
{
    struct Case
    {
        std::optional<QString> raw;
        std::optional<int> want;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"7", 2},
        {"-3", 0},
        {"1", 1},
        {"+2", 2},
        {"a", std::nullopt},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"99999999999999999999", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw.value_or("<unset>").toStdString());
        EXPECT_EQ(MT::parseDemoHover(c.raw), c.want);
    }
}

TEST(MTEnvironment, HideDropsEmptyPieces)
{
    EXPECT_EQ(MT::parseHide(QStringLiteral("aura,,glow")), (QSet<QString>{"aura", "glow"}));
    EXPECT_TRUE(MT::parseHide(std::nullopt).isEmpty());
    EXPECT_TRUE(MT::parseHide(QStringLiteral(",")).isEmpty());
}

class MTWithFakeDesktop : public testing::Test
{
protected:
    FakeSystemMotion desk;
    void SetUp() override
    {
        Defaults::useInMemoryDomain();
        MT::setSystemSource(&desk);
        MT::resetHapticThrottles();
    }
    void TearDown() override
    {
        MT::setSystemSource(nullptr);
        Defaults::resetStandard();
    }
};

TEST_F(MTWithFakeDesktop, TemperamentDrivesReduceMotionAndAnim)
{
    MT::setTemperament(MT::Temperament::still);
    EXPECT_TRUE(MT::reduceMotion());
    EXPECT_EQ(MT::anim(MT::cardIn), MT::Anim::curve(MT::Anim::Kind::linear, 0));

    MT::setTemperament(MT::Temperament::calm);
    const MT::Anim calm = MT::anim(MT::cardIn);
    EXPECT_EQ(calm.kind, MT::Anim::Kind::easeInOut);
    EXPECT_EQ(calm.duration, 0.2);

    MT::setTemperament(MT::Temperament::lively);
    EXPECT_FALSE(MT::reduceMotion());
    EXPECT_EQ(MT::anim(MT::cardIn).kind, MT::Anim::Kind::spring);
    EXPECT_EQ(Defaults::standard().string("motion.temperament"), QStringLiteral("lively"));
}

TEST_F(MTWithFakeDesktop, LivelyKeepsTheDesktopsReduceMotion)
{
    desk.value.reduceMotion = true;
    MT::setTemperament(MT::Temperament::lively);
    EXPECT_TRUE(MT::reduceMotion());
}

TEST_F(MTWithFakeDesktop, StoredTemperamentReadOnFirstUse)
{
    Defaults::standard().set("motion.temperament", QStringLiteral("still"));
    MT::setSystemSource(&desk); // forget the environment read so far
    EXPECT_EQ(MT::temperament(), MT::Temperament::still);
    Defaults::standard().set("motion.temperament", QStringLiteral("wild"));
    MT::setSystemSource(&desk);
    EXPECT_EQ(MT::temperament(), MT::Temperament::lively);
}

TEST_F(MTWithFakeDesktop, DesktopChangesAnnounceOnlyRealChanges)
{
    MT::setTemperament(MT::Temperament::lively);
    MT::startObserving();
    ASSERT_TRUE(desk.observing);
    QSignalSpy spy(&MT::Notifier::shared(), &MT::Notifier::envChanged);
    desk.push({.reduceMotion = false, .lowPower = true});
    EXPECT_TRUE(MT::lowPower());
    EXPECT_EQ(spy.count(), 1);
    desk.push({.reduceMotion = false, .lowPower = true});
    EXPECT_EQ(spy.count(), 1);
    MT::setTemperament(MT::Temperament::lively); // forced: posts even unchanged
    EXPECT_EQ(spy.count(), 2);
    desk.push({});
}

TEST_F(MTWithFakeDesktop, HapticThrottles)
{
    MT::setTemperament(MT::Temperament::lively);
    using P = Haptics::Pattern;
    EXPECT_TRUE(MT::detentAt(P::generic, MT::DetentAxis::skip, 10.0));
    EXPECT_FALSE(MT::detentAt(P::generic, MT::DetentAxis::skip, 10.020));
    EXPECT_TRUE(MT::detentAt(P::generic, MT::DetentAxis::volume, 10.020));
    EXPECT_TRUE(MT::detentAt(P::generic, MT::DetentAxis::skip, 10.036));

    EXPECT_TRUE(MT::hapticAt(P::levelChange, 20.0));
    EXPECT_FALSE(MT::hapticAt(P::alignment, 20.3));
    EXPECT_TRUE(MT::hapticAt(P::alignment, 20.41));

    MT::setTemperament(MT::Temperament::calm);
    EXPECT_FALSE(MT::hapticAt(P::generic, 30.0));
    EXPECT_FALSE(MT::detentAt(P::generic, MT::DetentAxis::turn, 30.0));
}

TEST_F(MTWithFakeDesktop, HoverTuningClampsAndFloors)
{
    struct Case
    {
        const char* name;
        QVariantMap stored;
        double openDelay, restSpeed, tau, g0, s0;
    };
    const Case cases[] = {
        {"defaults", {}, 0.15, 120, 0.15, 12, 250},
        {"open_delay_clamped_high", {{"hover.openDelay", 5}}, 1, 120, 0.15, 12, 250},
        {"open_delay_clamped_low", {{"hover.openDelay", 0.01}}, 0.05, 120, 0.15, 12, 250},
        {"rest_speed_bounds", {{"hover.restSpeed", 1000}}, 0.15, 400, 0.15, 12, 250},
        {"g0_floor_follows_tau", {{"hover.g0", 3}, {"hover.tau", 0.2}}, 0.15, 120, 0.2, 6, 250},
        {"not_a_number_is_default",
         {{"hover.tau", "0.3"}, {"hover.s0", true}},
         0.15,
         120,
         0.15,
         12,
         250},
        {"unbounded_s0", {{"hover.s0", 9000}}, 0.15, 120, 0.15, 12, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* k :
             {"hover.openDelay", "hover.restSpeed", "hover.tau", "hover.g0", "hover.s0"})
            Defaults::standard().remove(k);
        Defaults::standard().merge(c.stored);
        MT::Hover::reloadAll();
        EXPECT_DOUBLE_EQ(MT::Hover::openDelay(), c.openDelay);
        EXPECT_DOUBLE_EQ(MT::Hover::restSpeed(), c.restSpeed);
        EXPECT_DOUBLE_EQ(MT::Hover::tau(), c.tau);
        EXPECT_DOUBLE_EQ(MT::Hover::g0(), c.g0);
        EXPECT_DOUBLE_EQ(MT::Hover::s0(), c.s0);
    }
}

TEST(MTTokens, ShellClear)
{
    const QRectF outer(0, 0, 200, 100);
    EXPECT_DOUBLE_EQ(MT::shellClear(outer, QRectF(20, 0, 100, 50)), 1);
    EXPECT_DOUBLE_EQ(MT::shellClear(outer, QRectF(5, 0, 100, 50)), 0.5);
    EXPECT_DOUBLE_EQ(MT::shellClear(outer, QRectF(0, 0, 100, 50)), 0);
    EXPECT_DOUBLE_EQ(MT::shellClear(outer, QRectF(20, 0, 100, 100)), 0);
    EXPECT_DOUBLE_EQ(MT::shellClear(outer, QRectF(-10, 0, 100, 50)), 0);
    EXPECT_DOUBLE_EQ(MT::shellClear(outer, QRectF(20, -50, 100, 60)), 1) << "the top is not tested";
}

TEST(MTTokens, FlingSpringFromPhysics)
{
    const MT::Spring& s = MT::skipFlingSpring();
    EXPECT_NEAR(s.response, 0.39, 0.005);
    EXPECT_NEAR(s.dampingRatio, 0.81, 0.005);
    EXPECT_NEAR(s.stiffness(), 260, 1e-9);
    EXPECT_NEAR(s.damping(), 26, 1e-9);
}

} // namespace
