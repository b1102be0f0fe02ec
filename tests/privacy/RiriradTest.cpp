#include "privacy/Ririrad.h"

#include "fakes/FakeNetworkManager.h"
#include "fakes/FakePowerSource.h"
#include "fakes/FakeUPower.h"
#include "fakes/FakeWorkQueue.h"
#include "platform/dbus/NetworkLinks.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1791450000, QTimeZone::utc());

// The watcher on a charger, links and clocks the test moves.
struct RiriradRig
{
    explicit RiriradRig(bool onAC = true, bool available = true)
    {
        power.now = {.available = available, .level = 80, .onAC = onAC};
        watcher.onPill = [this](const PowerPill& p) { pills.push_back(p); };
        watcher.onNetwork = [this](bool up) { network.push_back(up); };
        watcher.onStage = [this] { ++stages; };
        watcher.onWeekCut = [this] { ++cuts; };
        watcher.onWeekCutEnded = [this](double s) { ended.push_back(s); };
        watcher.start();
        watcher.netChanged(Ririrad::Link::wifi, true);
        watcher.netChanged(Ririrad::Link::wired, true);
    }
    void charger(bool on) { power.push({.available = true, .level = 80, .onAC = on}); }
    void later(double s) { queue.advance(s); }

    FakePowerSource power;
    FakeWorkQueue queue;
    double wallShift = 0; // s the wall clock jumped
    Ririrad watcher{RiriradServices{
        .power = power,
        .queue = queue,
        .wall = [this] { return kStart.addMSecs(qint64((queue.now + wallShift) * 1000)); },
        .boot = [this] { return 1000 + queue.now; },
        .zone = [] { return QTimeZone("Asia/Kolkata"); },
    }};
    std::vector<PowerPill> pills;
    std::vector<bool> network;
    std::vector<double> ended;
    int stages = 0;
    int cuts = 0;
};

TEST(Ririrad, CutThenGeneratorAfter40s)
{
    RiriradRig rig;
    rig.charger(false);
    rig.later(12);
    rig.watcher.netChanged(Ririrad::Link::wifi, false);
    rig.watcher.netChanged(Ririrad::Link::wired, false);
    ASSERT_EQ(rig.pills.size(), 1u);
    EXPECT_EQ(rig.pills[0].title, QStringLiteral("Power cut"));
    EXPECT_EQ(rig.pills[0].line, QStringLiteral("since 14:30 · on battery"));
    EXPECT_EQ(rig.cuts, 1);
    EXPECT_EQ(rig.network, (std::vector<bool>{true, false}));
    ASSERT_EQ(rig.watcher.stageItems().size(), 1);
    EXPECT_EQ(rig.watcher.stageItems()[0].id, QStringLiteral("cut"));
    EXPECT_EQ(rig.watcher.stageItems()[0].tint, NotePill::Tint::amber);

    // The 45 s re-judgement finds the cut already judged.
    rig.later(40);
    rig.wallShift = -3600; // a wall-clock jump changes no length
    rig.charger(true);
    ASSERT_EQ(rig.pills.size(), 2u);
    EXPECT_EQ(rig.pills[1].title, QStringLiteral("Generator took over"));
    EXPECT_EQ(rig.pills[1].line, QStringLiteral("52 s without power"));
    EXPECT_EQ(rig.ended, (std::vector<double>{52}));
    EXPECT_TRUE(rig.watcher.stageItems().isEmpty());
    EXPECT_EQ(rig.cuts, 1);
}

TEST(Ririrad, NetworkDownJustBeforeTheLossIsACut)
{
    RiriradRig rig;
    rig.watcher.netChanged(Ririrad::Link::wifi, false);
    rig.watcher.netChanged(Ririrad::Link::wired, false);
    rig.later(5);
    rig.charger(false);
    EXPECT_EQ(rig.cuts, 1);
}

TEST(Ririrad, LateRejudgementFindsANetworkThatFellAt45s)
{
    RiriradRig rig;
    rig.charger(false);
    rig.watcher.netChanged(Ririrad::Link::wifi, false);
    rig.later(45);
    rig.watcher.netChanged(Ririrad::Link::wired, false);
    EXPECT_EQ(rig.cuts, 1);
}

TEST(Ririrad, NotACut)
{
    struct Case
    {
        const char* name;
        std::function<void(RiriradRig&)> run;
    };
    const Case cases[] = {
        {"wifi_drop_while_wired_up",
         [](RiriradRig& r) {
             r.charger(false);
             r.watcher.netChanged(Ririrad::Link::wifi, false);
             r.later(60);
         }},
        {"network_down_after_120s",
         [](RiriradRig& r) {
             r.charger(false);
             r.later(120);
             r.watcher.netChanged(Ririrad::Link::wifi, false);
             r.watcher.netChanged(Ririrad::Link::wired, false);
         }},
        {"charger_back_after_30s",
         [](RiriradRig& r) {
             r.charger(false);
             r.later(30);
             r.charger(true);
             r.watcher.netChanged(Ririrad::Link::wifi, false);
             r.watcher.netChanged(Ririrad::Link::wired, false);
             r.later(60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RiriradRig rig;
        c.run(rig);
        EXPECT_TRUE(rig.pills.empty());
        EXPECT_EQ(rig.cuts, 0);
        EXPECT_TRUE(rig.watcher.stageItems().isEmpty());
    }
}

TEST(Ririrad, FirstReadingAfterAFailedStartOnlyRecords)
{
    RiriradRig rig(false, false);
    rig.watcher.netChanged(Ririrad::Link::wifi, false);
    rig.watcher.netChanged(Ririrad::Link::wired, false);
    rig.charger(false);
    EXPECT_EQ(rig.cuts, 0);
    rig.charger(true);
    rig.charger(false);
    EXPECT_EQ(rig.cuts, 1);
}

// The watcher on UPower and NetworkManager over a private bus, its clocks on the test's queue.
class RiriradOnBus : public testing::Test
{
protected:
    using NM = FakeNetworkManager;
    static constexpr int kWifi = 1;
    static constexpr int kEthernet = 2;

    void SetUp() override
    {
        if (!m_daemon.start())
            GTEST_SKIP() << "dbus-daemon could not be started";
        upower = std::make_unique<FakeUPower>(m_daemon.address());
        nm = std::make_unique<NM>(m_daemon.address());
        ASSERT_TRUE(upower->ok() && nm->ok());
        client = std::make_unique<Peer>(m_daemon.address(), QStringLiteral("ririrad"));
    }

    // Starts on mains, with Wi-Fi and Ethernet in these states.
    void launch(unsigned wifi, unsigned ethernet)
    {
        upower->setOnBattery(false);
        upower->setDevice(QStringLiteral("battery_BAT0"), FakeUPower::battery(80));
        nm->setDevice(kWifi, NM::wifi, wifi);
        nm->setDevice(kEthernet, NM::ethernet, ethernet);
        power = PowerSource::createUPower(client->connection());
        links = NetworkLinks::createNetworkManager(client->connection());
        watcher = std::make_unique<Ririrad>(RiriradServices{
            .power = *power,
            .links = links.get(),
            .queue = queue,
            .wall = [this] { return kStart.addMSecs(qint64(queue.now * 1000)); },
            .boot = [this] { return 1000 + queue.now; },
            .zone = [] { return QTimeZone("Asia/Kolkata"); },
        });
        watcher->onPill = [this](const PowerPill& p) { pills.push_back(p); };
        watcher->start();
        ASSERT_TRUE(until([&] { return power->reading().available; }));
        ASSERT_TRUE(until([&] {
            return watcher->wifiUp() == (wifi == NM::activated) &&
                   watcher->wiredUp() == (ethernet == NM::activated);
        }));
    }
    void charger(bool on)
    {
        upower->setOnBattery(!on);
        ASSERT_TRUE(until([&] { return power->reading().onAC == on; }));
    }
    static bool until(const std::function<bool()>& want) { return QTest::qWaitFor(want, 10000); }

    PrivateBusDaemon m_daemon;
    std::unique_ptr<FakeUPower> upower;
    std::unique_ptr<NM> nm;
    std::unique_ptr<Peer> client;
    FakeWorkQueue queue;
    std::unique_ptr<PowerSource> power;
    std::unique_ptr<NetworkLinks> links;
    std::unique_ptr<Ririrad> watcher;
    std::vector<PowerPill> pills;
};

TEST_F(RiriradOnBus, EthernetDownTwelveSecondsAfterTheChargerIsACut)
{
    launch(NM::disconnected, NM::activated);
    charger(false);
    queue.advance(12);
    nm->setDevice(kEthernet, NM::ethernet, NM::disconnected);
    ASSERT_TRUE(until([&] { return !pills.empty(); }));
    EXPECT_EQ(pills[0].title, QStringLiteral("Power cut"));
    ASSERT_EQ(watcher->stageItems().size(), 1);
    EXPECT_EQ(watcher->stageItems()[0].id, QStringLiteral("cut"));

    queue.advance(28);
    charger(true);
    ASSERT_TRUE(until([&] { return pills.size() == 2; }));
    EXPECT_EQ(pills[1].title, QStringLiteral("Generator took over"));
    EXPECT_EQ(pills[1].line, QStringLiteral("40 s without power"));
    EXPECT_TRUE(watcher->stageItems().isEmpty());
}

TEST_F(RiriradOnBus, WifiDropWhileEthernetStaysUpIsNoCut)
{
    launch(NM::activated, NM::activated);
    charger(false);
    queue.advance(12);
    nm->setDevice(kWifi, NM::wifi, NM::disconnected);
    ASSERT_TRUE(until([&] { return !watcher->wifiUp(); }));
    queue.advance(45);
    EXPECT_TRUE(pills.empty());
    EXPECT_TRUE(watcher->stageItems().isEmpty());
}

} // namespace
