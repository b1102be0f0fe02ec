#include "privacy/Battery.h"

#include "fakes/FakePowerSource.h"
#include "fakes/FakeUPower.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

using R = Battery::Reading;
using E = Battery::Edges;

struct EdgeCase
{
    const char* name;
    R prev;
    R now;
    E want;
};

// clang-format off
const EdgeCase kEdges[] = {
    {"plug_in", {.level = 50}, {.level = 50, .onAC = true}, {.charge = true}},
    {"unplug_is_no_event", {.level = 50, .onAC = true}, {.level = 50}, {}},
    {"both_on_ac", {.level = 50, .onAC = true}, {.level = 51, .onAC = true}, {}},
    {"plug_in_below_ten", {.level = 12}, {.level = 8, .onAC = true}, {.charge = true}},
    {"drop_across_both_gives_10", {.level = 25}, {.level = 8}, {.low = 10}},
    {"drop_below_20", {.level = 21}, {.level = 19}, {.low = 20}},
    {"exactly_20_is_not_low", {.level = 21}, {.level = 20}, {}},
    {"from_exactly_20", {.level = 20}, {.level = 19}, {.low = 20}},
    {"already_below_20", {.level = 19}, {.level = 15}, {}},
    {"drop_below_10", {.level = 15}, {.level = 9}, {.low = 10}},
    {"charging_no_low", {.level = 21}, {.level = 19, .charging = true}, {}},
    {"on_ac_no_low", {.level = 21, .onAC = true}, {.level = 19, .onAC = true}, {}},
    {"level_none_before", {}, {.level = 5}, {}},
    {"level_none_after", {.level = 50}, {}, {}},
};
// clang-format on

TEST(BatteryEdges, Table)
{
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(c.name);
        const E got = Battery::edges(c.prev, c.now);
        EXPECT_EQ(got.charge, c.want.charge);
        EXPECT_EQ(got.low, c.want.low);
    }
}

PowerSource::Reading power(std::optional<int> level, bool onAC = false, bool charging = false)
{
    return {.available = true, .level = level, .charging = charging, .onAC = onAC};
}

struct BatteryRig
{
    explicit BatteryRig(const PowerSource::Reading& first)
    {
        auto source = std::make_unique<FakePowerSource>();
        source->now = first;
        fake = source.get();
        battery = std::make_unique<Battery>(std::move(source));
        battery->onCharge = [this] { ++charges; };
        battery->onLow = [this](int t) { lows.push_back(t); };
    }
    FakePowerSource* fake = nullptr;
    std::unique_ptr<Battery> battery;
    int charges = 0;
    std::vector<int> lows;
};

TEST(Battery, FirstReadingFiresNothing)
{
    BatteryRig rig(power(5, true));
    EXPECT_EQ(rig.battery->level(), 5);
    EXPECT_TRUE(rig.battery->onAC());
    // An equal reading fires nothing either.
    rig.fake->push(power(5, true));
    EXPECT_EQ(rig.charges, 0);
    EXPECT_TRUE(rig.lows.empty());
}

TEST(Battery, UnavailableSourceChangesNothing)
{
    BatteryRig rig(power(50));
    rig.fake->push({.available = false, .onAC = true});
    EXPECT_FALSE(rig.battery->onAC());
    rig.fake->push(power(50, true));
    EXPECT_EQ(rig.charges, 1);
}

TEST(Battery, ReplugAfterStartOnAC)
{
    BatteryRig rig(power(60, true));
    const QUuid before = rig.battery->chargeEvent();
    rig.fake->push(power(60));
    EXPECT_EQ(rig.charges, 0);
    rig.fake->push(power(60, true));
    EXPECT_EQ(rig.charges, 1);
    EXPECT_NE(rig.battery->chargeEvent(), before);
}

TEST(Battery, LowAgainCallsBackButNotifiesOnce)
{
    BatteryRig rig(power(21));
    QSignalSpy lowSpy(rig.battery.get(), &Battery::lowEventChanged);
    rig.fake->push(power(19));
    rig.fake->push(power(30, true, true));
    rig.fake->push(power(21));
    rig.fake->push(power(19));
    EXPECT_EQ(rig.lows, (std::vector<int>{20, 20}));
    EXPECT_EQ(rig.battery->lowEvent(), 20);
    EXPECT_EQ(lowSpy.count(), 1);
}

// The whole path over a private bus: UPower's changes reach the moments.
TEST(BatteryOnBus, DischargeAndPlugIn)
{
    PrivateBusDaemon daemon;
    if (!daemon.start())
        GTEST_SKIP() << "dbus-daemon could not be started";
    FakeUPower upower(daemon.address());
    ASSERT_TRUE(upower.ok());
    Peer client(daemon.address(), QStringLiteral("battery"));
    upower.setOnBattery(true);
    upower.setDevice(QStringLiteral("battery_BAT0"), FakeUPower::battery(21));

    Battery battery(PowerSource::createUPower(client.connection()));
    std::vector<int> lows;
    int charges = 0;
    battery.onLow = [&](int t) { lows.push_back(t); };
    battery.onCharge = [&] { ++charges; };
    const auto until = [&](auto want) {
        QSignalSpy spy(&battery, &Battery::changed);
        for (int i = 0; i < 100 && !want(); ++i)
            spy.wait(100);
        return want();
    };
    ASSERT_TRUE(until([&] { return battery.level() == 21; }));

    const QString bat = QStringLiteral("battery_BAT0");
    const QString pct = QStringLiteral("Percentage");
    upower.setDevice(bat, {{pct, 19.0}});
    ASSERT_TRUE(until([&] { return battery.level() == 19; }));
    upower.setDevice(bat, {{pct, 9.0}});
    ASSERT_TRUE(until([&] { return battery.level() == 9; }));
    EXPECT_EQ(lows, (std::vector<int>{20, 10}));

    upower.setOnBattery(false);
    ASSERT_TRUE(until([&] { return battery.onAC(); }));
    EXPECT_EQ(charges, 1);
    EXPECT_EQ(lows.size(), 2u);
}

} // namespace
