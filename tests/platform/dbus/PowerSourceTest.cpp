#include "platform/dbus/PowerSource.h"

#include "fakes/FakeUPower.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <map>

// Outside the anonymous namespace, as the reading is, so that gtest finds it by argument lookup.
static void PrintTo(const PowerSource::Reading& r, std::ostream* os)
{
    *os << "{level " << (r.level ? std::to_string(*r.level) : "none") << ", charging " << r.charging
        << ", onAC " << r.onAC << "}";
}

namespace {

using Reading = PowerSource::Reading;
using Device = PowerSource::Device;

const Device kBattery{.type = 2, .powerSupply = true};

Device battery(Device d)
{
    d.type = 2;
    d.powerSupply = true;
    return d;
}

struct UPowerCase
{
    const char* name;
    bool onBattery = true;
    std::vector<Device> devices;
    Reading want;
    QStringList ignored;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const QString kPercentNotFinite = QStringLiteral("Percentage not finite");
const QString kPercentOutside = QStringLiteral("Percentage outside 0...100 %");
const QString kEnergyNotFinite = QStringLiteral("Energy or EnergyFull not finite");
const QString kEnergyOutside = QStringLiteral("Energy outside 0...EnergyFull");

// clang-format off
const UPowerCase kUPowerCases[] = {
    {.name = "truncates_4999_of_5000", .devices = {battery({.energy = 4999, .energyFull = 5000})},
     .want = {.available = true, .level = 99}},
    {.name = "whole_microwatt_hours_first", .devices = {battery({.energy = 66.96, .energyFull = 72.0})},
     .want = {.available = true, .level = 93}},
    {.name = "percentage_without_energies", .devices = {battery({.percentage = 57.9})},
     .want = {.available = true, .level = 57}},
    {.name = "empty_full_falls_back_to_percentage",
     .devices = {battery({.energy = 0, .energyFull = 0, .percentage = 41})},
     .want = {.available = true, .level = 41}},
    {.name = "mouse_after_battery_keeps_battery_level", .onBattery = false,
     .devices = {battery({.percentage = 80, .state = 1}),
                 {.type = 5, .powerSupply = false, .percentage = 3}},
     .want = {.available = true, .level = 80, .charging = true, .onAC = true}},
    {.name = "line_power_and_headset_do_not_count",
     .devices = {{.type = 1, .powerSupply = true, .percentage = 0},
                 {.type = 2, .powerSupply = false, .percentage = 12}},
     .want = {.available = true}},
    {.name = "later_battery_wins",
     .devices = {battery({.percentage = 70, .state = 1}), battery({.percentage = 30, .state = 2})},
     .want = {.available = true, .level = 30}},
    {.name = "unusable_later_battery_leaves_earlier",
     .devices = {battery({.percentage = 70, .state = 1}), kBattery},
     .want = {.available = true, .level = 70, .charging = true}},
    {.name = "no_devices_on_mains", .onBattery = false, .want = {.available = true, .onAC = true}},
    // values no battery has give no level, whatever they would round to
    {.name = "nan_percentage", .devices = {battery({.percentage = kNaN})},
     .want = {.available = true}, .ignored = {kPercentNotFinite}},
    {.name = "infinite_percentage", .devices = {battery({.percentage = -kInf})},
     .want = {.available = true}, .ignored = {kPercentNotFinite}},
    {.name = "negative_percentage", .devices = {battery({.percentage = -50})},
     .want = {.available = true}, .ignored = {kPercentOutside}},
    {.name = "huge_percentage", .devices = {battery({.percentage = 1e308})},
     .want = {.available = true}, .ignored = {kPercentOutside}},
    {.name = "just_over_100_percent", .devices = {battery({.percentage = 100.01})},
     .want = {.available = true}, .ignored = {kPercentOutside}},
    {.name = "energy_above_full_falls_back_to_percentage",
     .devices = {battery({.energy = 80, .energyFull = 50, .percentage = 100})},
     .want = {.available = true, .level = 100}, .ignored = {kEnergyOutside}},
    {.name = "negative_energy_and_percentage",
     .devices = {battery({.energy = -5, .energyFull = 50, .percentage = -5})},
     .want = {.available = true}, .ignored = {kEnergyOutside, kPercentOutside}},
    {.name = "nan_energy", .devices = {battery({.energy = kNaN, .energyFull = 50})},
     .want = {.available = true}, .ignored = {kEnergyNotFinite}},
    {.name = "huge_energies", .devices = {battery({.energy = 1e308, .energyFull = 1e308})},
     .want = {.available = true}, .ignored = {kEnergyOutside}},
    {.name = "impossible_later_battery_leaves_earlier",
     .devices = {battery({.percentage = 70, .state = 1}), battery({.percentage = kNaN})},
     .want = {.available = true, .level = 70, .charging = true}, .ignored = {kPercentNotFinite}},
};
// clang-format on

TEST(PowerSourceUPower, LevelRule)
{
    for (const UPowerCase& c : kUPowerCases) {
        SCOPED_TRACE(c.name);
        QStringList ignored;
        EXPECT_EQ(PowerSource::fromUPower(c.onBattery, c.devices, &ignored), c.want);
        EXPECT_EQ(ignored, c.ignored);
    }
}

TEST(PowerSourceUPower, AccessoriesAreMiceKeyboardsAndTouchpadsOnly)
{
    using D = PowerSource::Device;
    const auto dev = [](unsigned type, double percentage, const char* model, bool supply = false) {
        return D{.type = type,
                 .powerSupply = supply,
                 .percentage = percentage,
                 .model = QString::fromLatin1(model)};
    };
    const std::vector<D> devices = {
        dev(2, 50, "Laptop", true),   dev(5, 8.6, "Mouse"), dev(6, 14.4, "Keyboard"),
        dev(14, 60, "Touchpad"),      dev(9, 5, "Phone"),   dev(17, 5, "Headset"),
        dev(6, 0.2, "Dead Keyboard"), dev(5, 50, ""),       dev(6, 30, "Dock", true),
    };
    EXPECT_EQ(PowerSource::accessoriesOf(devices),
              (std::vector<PowerSource::Accessory>{{QStringLiteral("Mouse"), 9},
                                                   {QStringLiteral("Keyboard"), 14},
                                                   {QStringLiteral("Touchpad"), 60}}));
}

class PowerSourceSysfs : public testing::Test
{
protected:
    void entry(const QString& name, const std::map<QString, QString>& files)
    {
        QDir(m_dir.path()).mkpath(name);
        for (const auto& [file, text] : files) {
            QFile f(m_dir.path() + QLatin1Char('/') + name + QLatin1Char('/') + file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8() + "\n");
        }
    }
    Reading read() const { return PowerSource::fromSysfs(m_dir.path()); }

    QTemporaryDir m_dir;
};

TEST_F(PowerSourceSysfs, NoEntriesIsADesktopOnMains)
{
    EXPECT_EQ(read(), (Reading{.available = true, .onAC = true}));
}

TEST_F(PowerSourceSysfs, SystemBatteryAndMains)
{
    entry("AC", {{"type", "Mains"}, {"online", "0"}});
    entry("BAT0", {{"type", "Battery"},
                   {"energy_now", "4999"},
                   {"energy_full", "5000"},
                   {"capacity", "100"},
                   {"status", "Discharging"}});
    EXPECT_EQ(read(), (Reading{.available = true, .level = 99}));

    entry("AC", {{"online", "1"}});
    entry("BAT0", {{"status", "Charging"}});
    EXPECT_EQ(read(), (Reading{.available = true, .level = 99, .charging = true, .onAC = true}));
}

TEST_F(PowerSourceSysfs, DeviceScopeBatteryIgnored)
{
    entry("BAT0",
          {{"type", "Battery"}, {"scope", "System"}, {"charge_now", "30"}, {"charge_full", "40"}});
    // sorted after BAT0, so it would win if it counted
    entry("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "5"}});
    EXPECT_EQ(read(), (Reading{.available = true, .level = 75}));
}

TEST_F(PowerSourceSysfs, ImpossibleCountsAreIgnoredAndTheLastLevelStays)
{
    entry("BAT0", {{"type", "Battery"}, {"energy_now", "40"}, {"energy_full", "50"}});
    const std::unique_ptr<PowerSource> source = PowerSource::createSysfs(m_dir.path(), false);
    EXPECT_EQ(source->reading().level, 80);
    struct Case
    {
        const char* name;
        std::map<QString, QString> files;
        QStringList ignored;
    };
    const Case cases[] = {
        {"energy_above_full_then_capacity",
         {{"energy_now", "60"}, {"capacity", "150"}},
         {"energy_now outside 0...energy_full", "capacity outside 0...100 %"}},
        {"negative_charge_then_capacity",
         {{"energy_now", "0"},
          {"energy_full", "0"},
          {"charge_now", "-5"},
          {"charge_full", "50"},
          {"capacity", "-50"}},
         {"charge_now outside 0...charge_full", "capacity outside 0...100 %"}},
        {"counts_too_large_to_count",
         {{"charge_now", "9000000000000000000"}, {"charge_full", "9000000000000000000"}},
         {"charge_now outside 0...charge_full", "capacity outside 0...100 %"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry("BAT0", c.files);
        QStringList ignored;
        EXPECT_EQ(PowerSource::fromSysfs(m_dir.path(), &ignored), (Reading{.available = true}));
        EXPECT_EQ(ignored, c.ignored);
        source->refresh();
        EXPECT_EQ(source->reading().level, 80);
    }
}

TEST_F(PowerSourceSysfs, CapacityWhenCountersMissingOrEmpty)
{
    entry("BAT1",
          {{"type", "Battery"}, {"energy_now", "10"}, {"energy_full", "0"}, {"capacity", "64"}});
    EXPECT_EQ(read(), (Reading{.available = true, .level = 64}));
}

// UPower on a private bus, with the sender and the devices' order as the real one has them.
class PowerSourceBus : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_daemon.start())
            GTEST_SKIP() << "dbus-daemon could not be started";
        m_upower = std::make_unique<FakeUPower>(m_daemon.address());
        ASSERT_TRUE(m_upower->ok());
        m_client = std::make_unique<Peer>(m_daemon.address(), QStringLiteral("client"));
    }
    void TearDown() override
    {
        m_source.reset();
        m_client.reset();
        m_upower.reset();
    }

    // Waits (bounded) for a reading that satisfies `want`.
    template <typename Want> bool until(Want want)
    {
        QSignalSpy spy(m_source.get(), &PowerSource::readingChanged);
        for (int i = 0; i < 100 && !want(m_source->reading()); ++i)
            spy.wait(100);
        return want(m_source->reading());
    }

    PrivateBusDaemon m_daemon;
    std::unique_ptr<FakeUPower> m_upower;
    std::unique_ptr<Peer> m_client;
    std::unique_ptr<PowerSource> m_source;
};

TEST_F(PowerSourceBus, FollowsChangesOfBatteryAndManager)
{
    m_upower->setOnBattery(true);
    m_upower->setDevice(QStringLiteral("battery_BAT0"), FakeUPower::battery(55));
    m_upower->setDevice(QStringLiteral("mouse_0"), {{QStringLiteral("Type"), 5u},
                                                    {QStringLiteral("PowerSupply"), false},
                                                    {QStringLiteral("Percentage"), 3.0}});
    m_source = PowerSource::createUPower(m_client->connection());
    ASSERT_TRUE(until([](const Reading& r) { return r.available && r.level == 55 && !r.onAC; }));

    m_upower->setDevice(QStringLiteral("battery_BAT0"), {{QStringLiteral("Percentage"), 54.0}});
    EXPECT_TRUE(until([](const Reading& r) { return r.level == 54; }));

    m_upower->setOnBattery(false);
    EXPECT_TRUE(until([](const Reading& r) { return r.onAC; }));

    // A second battery plugged in later is counted after the first.
    m_upower->setDevice(QStringLiteral("battery_BAT1"), FakeUPower::battery(20, true));
    EXPECT_TRUE(until([](const Reading& r) { return r.level == 20 && r.charging; }));
}

} // namespace
