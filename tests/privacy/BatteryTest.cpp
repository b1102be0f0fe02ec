#include "privacy/Battery.h"

#include "base/Log.h"
#include "fakes/FakePowerSource.h"
#include "fakes/FakeUPower.h"
#include "support/LogLines.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <utility>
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

// Readings no battery gives, the way UPower would send them: the level shown
// stays the last good one and no threshold is crossed; a real fall still is.
TEST(BatteryOnBus, ImpossibleReadingsRaiseNoAlert)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    PrivateBusDaemon daemon;
    if (!daemon.start())
        GTEST_SKIP() << "dbus-daemon could not be started";
    FakeUPower upower(daemon.address());
    ASSERT_TRUE(upower.ok());
    Peer client(daemon.address(), QStringLiteral("battery"));
    upower.setOnBattery(true);
    const QString bat = QStringLiteral("battery_BAT0");
    upower.setDevice(bat, FakeUPower::battery(50));
    auto owned = PowerSource::createUPower(client.connection());
    PowerSource* source = owned.get();
    Battery battery(std::move(owned));
    std::vector<int> lows;
    battery.onLow = [&](int t) { lows.push_back(t); };
    // a mouse at a new level after each change: once it shows, the battery's change was read too
    int marks = 0;
    const auto read = [&](const QVariantMap& props) {
        upower.setDevice(bat, props);
        upower.setDevice(QStringLiteral("mouse_0"),
                         {{QStringLiteral("Type"), 5u},
                          {QStringLiteral("PowerSupply"), false},
                          {QStringLiteral("Percentage"), double(++marks)},
                          {QStringLiteral("Model"), QStringLiteral("M")}});
        QSignalSpy spy(source, &PowerSource::readingChanged);
        const auto shown = [&] {
            const auto all = source->accessories();
            return all.size() == 1 && all[0].percent == marks;
        };
        for (int i = 0; i < 100 && !shown(); ++i)
            spy.wait(100);
        return shown();
    };
    ASSERT_TRUE(read({}));
    ASSERT_EQ(battery.level(), 50);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto percent = [](double p) {
        return QVariantMap{{"Energy", 0.0}, {"EnergyFull", 0.0}, {"Percentage", p}};
    };
    const auto energy = [](double e, double full) {
        return QVariantMap{{"Energy", e}, {"EnergyFull", full}, {"Percentage", 1e308}};
    };
    const std::pair<const char*, QVariantMap> cases[] = {
        {"nan", percent(nan)},
        {"negative", percent(-50)},
        {"huge", percent(1e308)},
        {"inf", percent(inf)},
        {"energy_above_full", energy(80, 50)},
        {"energy_below_zero", energy(-5, 50)},
        {"energy_not_finite", energy(nan, 50)},
    };
    struct After
    {
        const char* name;
        bool read = false;
        std::optional<int> level;
        std::size_t lows = 0;
    };
    std::vector<After> after;
    // every row twice: the log says each kind once
    const QStringList told = linesPrinted("[battery]", [&] {
        for (int round = 0; round < 2; ++round)
            for (const auto& [name, props] : cases) {
                lows.clear();
                const bool good = read(percent(50)); // each row from the same good level
                after.push_back({name, good && read(props), battery.level(), lows.size()});
            }
    });
    for (const After& a : after) {
        SCOPED_TRACE(a.name);
        EXPECT_TRUE(a.read);
        EXPECT_EQ(a.level, 50);
        EXPECT_EQ(a.lows, 0u);
    }
    const QString line = QStringLiteral("[battery] ignored an impossible reading: ");
    EXPECT_EQ(told,
              (QStringList{line + "Percentage not finite", line + "Percentage outside 0...100 %",
                           line + "Energy outside 0...EnergyFull",
                           line + "Energy or EnergyFull not finite"}));

    ASSERT_TRUE(read(percent(5)));
    EXPECT_EQ(battery.level(), 5);
    ASSERT_TRUE(read(percent(nan)));
    ASSERT_TRUE(read(percent(4)));
    EXPECT_EQ(lows, std::vector<int>{10});
}

} // namespace
