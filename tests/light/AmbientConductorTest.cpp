#include "light/AmbientConductor.h"

#include "base/Defaults.h"
#include "fakes/FakeSystemMotion.h"
#include "ui/MT.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using P = AmbientPhase;

TEST(ConductorCore, PhaseTable)
{
    struct Case
    {
        P before;
        bool source, playing;
        P after;
        bool spark, pause, deadline;
    };
    const Case cases[] = {
        {P::off, false, false, P::off, false, false, false},
        {P::off, true, true, P::waking, true, false, true},
        {P::off, true, false, P::sleeping, false, false, false},
        {P::waking, true, false, P::embers, false, true, true},
        {P::playing, true, false, P::embers, false, true, true},
        {P::playing, false, false, P::off, false, false, false},
        {P::embers, true, true, P::waking, true, false, true},
        {P::sleeping, true, true, P::waking, true, false, true},
        {P::sleeping, true, false, P::sleeping, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toRaw(c.before).toStdString() + " -> " + toRaw(c.after).toStdString());
        ConductorCore core;
        core.phase = c.before;
        if (c.before == P::waking || c.before == P::embers)
            core.deadline = 50;
        const ConductorCore::Edge e = core.input(c.source, c.playing, 10);
        EXPECT_EQ(core.phase, c.after);
        EXPECT_EQ(e.spark, c.spark);
        EXPECT_EQ(e.pause, c.pause);
        EXPECT_EQ(core.deadline.has_value(), c.deadline);
    }
}

TEST(ConductorCore, TimedStepNeverEarlyAndResumeCancelsSleep)
{
    ConductorCore core;
    core.input(true, true, 0);
    core.step(0.5);
    EXPECT_EQ(core.phase, P::waking) << "early step changes nothing";
    core.step(0.6);
    EXPECT_EQ(core.phase, P::playing);
    core.input(true, false, 1);
    EXPECT_EQ(core.deadline, 9.0);
    core.input(true, true, 6); // resume 5 s into embers
    EXPECT_EQ(core.phase, P::waking);
    core.step(9.0);
    EXPECT_EQ(core.phase, P::playing) << "the embers' sleep never comes";
}

class Conductor : public testing::Test
{
protected:
    FakeSystemMotion desk;
    void SetUp() override
    {
        Defaults::useInMemoryDomain();
        MT::setSystemSource(&desk);
        MT::startObserving();
        MT::setTemperament(MT::Temperament::lively);
    }
    void TearDown() override
    {
        MT::setSystemSource(nullptr);
        Defaults::resetStandard();
    }
};

TEST_F(Conductor, FlagsFollowVisibilityMotionAndPower)
{
    AmbientConductor c;
    EXPECT_FALSE(c.antsLive()) << "nothing derived before the first input";
    QSignalSpy spark(&c, &AmbientConductor::playSparkChanged);
    c.setPlayback(true, true);
    EXPECT_EQ(spark.count(), 1);
    EXPECT_TRUE(c.lit() && c.auraLive() && c.spectrumLive() && c.interiorLive() && c.rimLive() &&
                c.antsLive());

    c.setPlayback(true, true);
    EXPECT_EQ(spark.count(), 1) << "an equal pair is no event";

    c.setVisible(false);
    EXPECT_TRUE(c.lit());
    EXPECT_FALSE(c.auraLive() || c.spectrumLive() || c.interiorLive() || c.rimLive() ||
                 c.antsLive());
    c.setCharging(true);
    EXPECT_FALSE(c.chargeLive());
    c.setVisible(true);
    EXPECT_TRUE(c.chargeLive());

    desk.push({.reduceMotion = true, .lowPower = false});
    EXPECT_TRUE(c.spectrumLive() && c.rimLive());
    EXPECT_FALSE(c.auraLive() || c.interiorLive() || c.antsLive());
    desk.push({.reduceMotion = false, .lowPower = true});
    EXPECT_FALSE(c.interiorLive());
    EXPECT_TRUE(c.auraLive() && c.antsLive());
    desk.push({});

    QSignalSpy pause(&c, &AmbientConductor::pauseEventChanged);
    c.setPlayback(true, false);
    EXPECT_EQ(pause.count(), 1);
    EXPECT_EQ(c.phase(), P::embers);
    EXPECT_FALSE(c.rimLive());
    EXPECT_TRUE(c.auraLive());
}

TEST_F(Conductor, ArmedStepLandsOnTheRealTimer)
{
    AmbientConductor c;
    double t = 100;
    c.clock = [&t] { return t; };
    c.setPlayback(true, true);
    t += 0.6 * MT::slowmo();
    QSignalSpy phase(&c, &AmbientConductor::phaseChanged);
    ASSERT_TRUE(phase.wait(3000));
    EXPECT_EQ(c.phase(), P::playing);
}

} // namespace
