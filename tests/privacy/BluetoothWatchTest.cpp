#include "privacy/BluetoothWatch.h"

#include "Desk/DeskEvent.h"
#include "Desk/MeetingRules.h"
#include "base/Defaults.h"
#include "fakes/FakeBlueZ.h"
#include "fakes/FakeUPower.h"
#include "fakes/FakeWorkQueue.h"
#include "platform/dbus/PowerSource.h"
#include "platform/dbus/SessionEvents.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1791450000, QTimeZone::utc());
const QString kBudsPath = QStringLiteral("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_01");
const QString kBudsAddress = QStringLiteral("AA:BB:CC:DD:EE:01");

// A sound server of outputs only: the default sink and its properties.
class FakeSinks final : public AudioSystem
{
public:
    bool up = true;
    AudioServerInfo info;
    QList<AudioSink> list;

    bool reachable() const override { return up; }
    QList<AudioSink> sinks() const override { return up ? list : QList<AudioSink>(); }
    QList<AudioSource> sources() const override { return {}; }
    QList<SourceOutput> sourceOutputs() const override { return {}; }
    QList<AudioClient> clients() const override { return {}; }
    AudioServerInfo server() const override { return up ? info : AudioServerInfo(); }
    bool setSourceMute(quint32, bool, Wait) override { return false; }
    bool setSourceVolume(quint32, const QList<quint32>&, Wait) override { return false; }

    // Makes `name` the default sink, adding it with these properties.
    void setDefault(const QString& name, const AudioProps& props = {})
    {
        if (!name.isEmpty()) {
            list.removeIf([&](const AudioSink& s) { return s.name == name; });
            list.append({.index = quint32(list.size() + 1), .name = name, .props = props});
        }
        info.defaultSink = name;
        emit changed({.facility = AudioEvent::Facility::server});
    }
};

AudioProps bluez(const QString& description, const QString& address = kBudsAddress)
{
    return {{QStringLiteral("device.api"), QStringLiteral("bluez5")},
            {QStringLiteral("device.description"), description},
            {QStringLiteral("api.bluez5.address"), address}};
}

struct Offered
{
    NotePill pill;
    double seconds = 0;
};

// The watch on a private system bus (fake BlueZ and UPower, a logind peer),
// a sink list, a queue and a clock the test moves.
class BluetoothRig : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_daemon.start())
            GTEST_SKIP() << "dbus-daemon could not be started";
        client = std::make_unique<Peer>(m_daemon.address(), QStringLiteral("watch"));
        upower = std::make_unique<FakeUPower>(m_daemon.address());
        ASSERT_TRUE(upower->ok());
        defaults = Defaults::inMemory();
    }

    // BlueZ on the bus before the watch starts, or only later with `withBlueZ` false.
    void startBlueZ()
    {
        blue = std::make_unique<FakeBlueZ>(m_daemon.address());
        ASSERT_TRUE(blue->ok());
    }

    void launch()
    {
        power = PowerSource::createUPower(client->connection());
        devices = BluezDevices::create(client->connection());
        session = std::make_unique<SessionEvents>(client->connection(), client->connection());
        session->start();
        watch = std::make_unique<BluetoothWatch>(BluetoothServices{
            .audio = sinks,
            .bluez = *devices,
            .power = *power,
            .session = session.get(),
            .defaults = defaults.get(),
            .queue = queue,
            .now = [this] { return kNow.addSecs(qint64(queue.now)); },
            .zone = [] { return QTimeZone("Asia/Kolkata"); },
            .talking = [] { return false; },
            .nextMeeting = [] { return std::nullopt; },
            .offer =
                [this](const NotePill& p, double s) {
                    offered.push_back({p, s});
                },
            .registerStage = [this](auto provider) { stage = std::move(provider); },
            .refreshStage = [this] { ++refreshes; },
        });
        watch->start();
    }

    static bool until(const std::function<bool()>& want) { return QTest::qWaitFor(want, 10000); }
    bool readsDone(int asked)
    {
        return until([&] { return blue->asked >= asked && !watch->reading(); });
    }

    // Sleep and wake from logind, sent until the session events take it.
    bool wake()
    {
        Peer logind(m_daemon.address(), QStringLiteral("fake-logind"));
        if (!logind.claim(QStringLiteral("org.freedesktop.login1")))
            return false;
        QSignalSpy woke(session.get(), &SessionEvents::woke);
        for (int i = 0; i < 50 && woke.isEmpty(); ++i) {
            for (const bool sleeping : {true, false})
                logind.signal(QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("PrepareForSleep"), {sleeping});
            woke.wait(200);
        }
        return !woke.isEmpty();
    }

    PrivateBusDaemon m_daemon;
    std::unique_ptr<Peer> client;
    std::unique_ptr<FakeUPower> upower;
    std::unique_ptr<FakeBlueZ> blue;
    std::unique_ptr<Defaults> defaults;
    FakeSinks sinks;
    FakeWorkQueue queue;
    std::unique_ptr<PowerSource> power;
    std::unique_ptr<BluezDevices> devices;
    std::unique_ptr<SessionEvents> session;
    std::unique_ptr<BluetoothWatch> watch;
    std::function<QList<StageItem>()> stage;
    std::vector<Offered> offered;
    int refreshes = 0;
};

TEST_F(BluetoothRig, ConnectedAtLaunchReadsWithoutAPillAndRereadsWhileLow)
{
    startBlueZ();
    blue->devices[kBudsPath] = {
        .address = kBudsAddress, .alias = QStringLiteral("Buds"), .percentage = 18};
    sinks.setDefault(QStringLiteral("bluez_output.AA_BB"), bluez(QStringLiteral("Buds")));
    launch();
    ASSERT_TRUE(until([&] { return watch->levels().single == 18; }));
    EXPECT_TRUE(offered.empty());
    ASSERT_EQ(stage().size(), 1);
    EXPECT_EQ(stage()[0].title, QStringLiteral("Buds 18%"));
    EXPECT_EQ(stage()[0].line, QStringLiteral("~54 min left"));
    EXPECT_EQ(stage()[0].tint, NotePill::Tint::amber);

    // Battery1 changes; the next read, 180 s on while low, takes it in.
    blue->devices[kBudsPath].percentage = 9;
    queue.advance(179);
    EXPECT_FALSE(watch->reading());
    queue.advance(1);
    EXPECT_TRUE(watch->reading());
    ASSERT_TRUE(until([&] { return watch->levels().single == 9; }));
    EXPECT_EQ(stage()[0].tint, NotePill::Tint::red);

    blue->devices[kBudsPath].percentage = 21;
    queue.advance(180);
    ASSERT_TRUE(until([&] { return watch->levels().single == 21; }));
    EXPECT_TRUE(stage().isEmpty());
    queue.advance(899);
    EXPECT_FALSE(watch->reading());
    queue.advance(1);
    EXPECT_TRUE(watch->reading());
    EXPECT_TRUE(readsDone(4));
    EXPECT_TRUE(offered.empty());
}

TEST_F(BluetoothRig, ArrivalMatchesByAddressAndAnnounces)
{
    startBlueZ();
    // two connected devices, the sink's name is neither alias: the address decides
    blue->devices[kBudsPath] = {
        .address = kBudsAddress, .alias = QStringLiteral("WH-1000"), .percentage = 62};
    blue->devices[QStringLiteral("/org/bluez/hci0/dev_2")] = {
        .address = QStringLiteral("AA:BB:CC:DD:EE:02"),
        .alias = QStringLiteral("Speaker"),
        .percentage = 90};
    launch();
    sinks.setDefault(QStringLiteral("bluez_output.AA_BB"),
                     {{QStringLiteral("device.bus"), QStringLiteral("bluetooth")},
                      {QStringLiteral("device.description"), QStringLiteral("Sony Headphones")},
                      {QStringLiteral("bluez.path"), kBudsPath}});
    ASSERT_TRUE(until([&] { return !offered.empty(); }));
    EXPECT_EQ(watch->levels(), BudLevels{.single = 62});
    const NotePill& p = offered[0].pill;
    EXPECT_EQ(p.id, QStringLiteral("bt.arrival"));
    EXPECT_EQ(p.title, QStringLiteral("Sony Headphones · 62%"));
    EXPECT_EQ(p.line, QStringLiteral("~3 h 06 left"));
    EXPECT_EQ(p.tint, NotePill::Tint::plain);
    EXPECT_EQ(p.rank, 1);
    EXPECT_TRUE(p.keepText);
    EXPECT_EQ(offered[0].seconds, 8);

    // a new name under the same sink is the same device: nothing happens
    sinks.setDefault(QStringLiteral("bluez_output.AA_BB"), bluez(QStringLiteral("Renamed")));
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(watch->device()->name, QStringLiteral("Sony Headphones"));

    // the built-in speakers: no device, no pill
    sinks.setDefault(QStringLiteral("alsa_output.pci"));
    EXPECT_FALSE(watch->device());
    EXPECT_EQ(watch->levels(), BudLevels{});
    EXPECT_EQ(offered.size(), 1u);
}

// The All card's "AirPods" tile reads the set afresh and shows its levels;
// with the built-in speakers it reads nothing.
TEST_F(BluetoothRig, TheAirPodsTileShowsTheLevels)
{
    startBlueZ();
    blue->devices[kBudsPath] = {
        .address = kBudsAddress, .alias = QStringLiteral("Buds"), .percentage = 40};
    sinks.setDefault(QStringLiteral("bluez_output.AA_BB"), bluez(QStringLiteral("Buds")));
    launch();
    ASSERT_TRUE(until([&] { return watch->levels().single == 40; }));
    EXPECT_TRUE(offered.empty());

    blue->devices[kBudsPath].percentage = 35;
    watch->showLevels();
    ASSERT_TRUE(until([&] { return !offered.empty(); }));
    EXPECT_EQ(offered[0].pill.id, QStringLiteral("bt.arrival"));
    EXPECT_EQ(offered[0].pill.title, QStringLiteral("Buds · 35%"));

    const int asked = blue->asked;
    sinks.setDefault(QStringLiteral("alsa_output.pci"));
    watch->showLevels();
    EXPECT_FALSE(watch->reading());
    EXPECT_EQ(blue->asked, asked);
    EXPECT_EQ(offered.size(), 1u);
}

TEST_F(BluetoothRig, DeviceWithoutBatteryIsConnected)
{
    startBlueZ();
    blue->devices[kBudsPath] = {.address = kBudsAddress, .alias = QStringLiteral("Buds")};
    launch();
    sinks.setDefault(QStringLiteral("bluez_output.AA_BB"), bluez(QStringLiteral("Buds")));
    ASSERT_TRUE(until([&] { return !offered.empty(); }));
    EXPECT_EQ(offered[0].pill.title, QStringLiteral("Buds · Connected"));
    EXPECT_EQ(offered[0].pill.line, QStringLiteral("Connected"));
}

TEST_F(BluetoothRig, ReadingOfADeviceThatLeftIsDropped)
{
    startBlueZ();
    blue->devices[kBudsPath] = {
        .address = kBudsAddress, .alias = QStringLiteral("Buds"), .percentage = 40};
    launch();
    blue->hold = true;
    sinks.setDefault(QStringLiteral("bluez_output.AA_BB"), bluez(QStringLiteral("Buds")));
    ASSERT_TRUE(until([&] { return blue->held() == 1; }));
    EXPECT_TRUE(watch->reading());
    sinks.setDefault(QStringLiteral("alsa_output.pci"));
    blue->release();
    ASSERT_TRUE(until([&] { return !watch->reading(); }));
    EXPECT_EQ(watch->levels(), BudLevels{});
    EXPECT_TRUE(offered.empty());

    // a second headset arrived while the first one's read ran: it is read when that ends
    blue->devices[QStringLiteral("/org/bluez/hci0/dev_2")] = {
        .address = QStringLiteral("AA:BB:CC:DD:EE:02"),
        .alias = QStringLiteral("Other"),
        .percentage = 70};
    sinks.setDefault(QStringLiteral("bluez_output.AA_BB"), bluez(QStringLiteral("Buds")));
    ASSERT_TRUE(until([&] { return blue->held() == 1; }));
    sinks.setDefault(QStringLiteral("bluez_output.02"),
                     bluez(QStringLiteral("Other"), QStringLiteral("AA:BB:CC:DD:EE:02")));
    blue->hold = false;
    blue->release();
    ASSERT_TRUE(until([&] { return offered.size() == 1; }));
    EXPECT_EQ(offered[0].pill.title, QStringLiteral("Other · 70%"));
    EXPECT_EQ(watch->levels(), BudLevels{.single = 70});
}

TEST_F(BluetoothRig, WithoutBlueZOnlyConnectedUntilItAppears)
{
    launch();
    sinks.setDefault(QStringLiteral("bluez_output.AA_BB"), bluez(QStringLiteral("Buds")));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].pill.title, QStringLiteral("Buds"));
    EXPECT_EQ(offered[0].pill.line, QStringLiteral("Connected"));
    EXPECT_EQ(offered[0].pill.action.kind, NotePill::Action::Kind::none);
    EXPECT_EQ(offered[0].seconds, 5);
    EXPECT_EQ(watch->grant(), BluetoothWatch::Grant::denied);

    // BlueZ's arrival stands for the permission: a read with announce
    blue = std::make_unique<FakeBlueZ>(m_daemon.address());
    blue->devices[kBudsPath] = {
        .address = kBudsAddress, .alias = QStringLiteral("Buds"), .percentage = 12};
    ASSERT_TRUE(blue->ok());
    ASSERT_TRUE(until([&] { return offered.size() == 2; }));
    EXPECT_EQ(offered[1].pill.title, QStringLiteral("Buds · 12%"));
    EXPECT_EQ(offered[1].pill.tint, NotePill::Tint::amber);
}

TEST_F(BluetoothRig, LowAccessoryOncePerDay)
{
    const QString shown = QStringLiteral("bluetooth.lowShown");
    defaults->set(shown, QVariantMap{{QStringLiteral("Old Mouse"), 3}}); // not a day map
    upower->setDevice(QStringLiteral("keyboard_0"),
                      {{QStringLiteral("Type"), 6u},
                       {QStringLiteral("PowerSupply"), false},
                       {QStringLiteral("Model"), QStringLiteral("Magic Keyboard")},
                       {QStringLiteral("Percentage"), 9.0}});
    upower->setDevice(QStringLiteral("mouse_0"),
                      {{QStringLiteral("Type"), 5u},
                       {QStringLiteral("PowerSupply"), false},
                       {QStringLiteral("Model"), QStringLiteral("Mouse")},
                       {QStringLiteral("Percentage"), 15.0}});
    launch();
    ASSERT_TRUE(until([&] { return !offered.empty(); }));
    const NotePill& p = offered[0].pill;
    EXPECT_EQ(p.id, QStringLiteral("bt.low.Magic Keyboard"));
    EXPECT_EQ(p.title, QStringLiteral("Magic Keyboard 9% · charge tonight"));
    EXPECT_EQ(p.line, QStringLiteral("Level reported by UPower"));
    EXPECT_EQ(p.tint, NotePill::Tint::amber);
    // today in the user's zone: 14:30 in Kolkata on 2026-10-08
    EXPECT_EQ(defaults->object(shown),
              (QVariantMap{{QStringLiteral("Magic Keyboard"), QStringLiteral("2026-10-08")}}));

    // the same day: the keyboard again offers nothing, the mouse now low does
    upower->setDevice(QStringLiteral("mouse_0"), {{QStringLiteral("Percentage"), 14.0}});
    ASSERT_TRUE(wake());
    ASSERT_TRUE(until([&] { return offered.size() >= 2; }));
    EXPECT_EQ(offered[1].pill.id, QStringLiteral("bt.low.Mouse"));

    // the next day both again
    queue.now += 86400;
    ASSERT_TRUE(wake());
    ASSERT_TRUE(until([&] { return offered.size() >= 4; }));
    EXPECT_EQ(offered.size(), 4u);
    EXPECT_EQ(defaults->object(shown)->value(QStringLiteral("Mouse")),
              QStringLiteral("2026-10-09"));
}

// ---- the pure parts ----

TEST(BluetoothOutput, FromTheDefaultSink)
{
    const auto sink = [](const QString& name, const AudioProps& props) {
        return AudioSink{.name = name, .props = props};
    };
    const QList<AudioSink> sinks = {
        sink(QStringLiteral("builtin"), {{QStringLiteral("device.bus"), QStringLiteral("pci")}}),
        sink(QStringLiteral("nameless"),
             {{QStringLiteral("device.bus"), QStringLiteral("bluetooth")},
              {QStringLiteral("device.string"), kBudsAddress}}),
        sink(QStringLiteral("api"),
             bluez(QStringLiteral("Buds"), QStringLiteral("aa:bb:cc:dd:ee:01"))),
    };
    const auto of = [&](const QString& def) {
        return BluetoothWatch::outputOf({.defaultSink = def}, sinks);
    };
    EXPECT_FALSE(of(QString()));
    EXPECT_FALSE(of(QStringLiteral("builtin")));
    EXPECT_FALSE(of(QStringLiteral("gone")));
    EXPECT_EQ(of(QStringLiteral("nameless")),
              (BluetoothWatch::Output{QStringLiteral("nameless"), QStringLiteral("Bluetooth"),
                                      kBudsAddress}));
    EXPECT_EQ(
        of(QStringLiteral("api")),
        (BluetoothWatch::Output{QStringLiteral("api"), QStringLiteral("Buds"), kBudsAddress}));
}

TEST(BluetoothPick, AddressThenAliasThenTheOnlyConnected)
{
    using D = BluezDevices::Device;
    const D a{.address = QStringLiteral("A"), .alias = QStringLiteral("Buds"), .connected = true};
    const D b{.address = QStringLiteral("B"), .alias = QStringLiteral("Other"), .connected = true};
    const D off{.address = QStringLiteral("C"), .alias = QStringLiteral("Buds")};
    const BluetoothWatch::Output buds{.uid = QStringLiteral("s"), .name = QStringLiteral("Buds")};
    auto byAddress = buds;
    byAddress.address = QStringLiteral("B");
    auto unknown = buds;
    unknown.name = QStringLiteral("Nobody");

    EXPECT_EQ(BluetoothWatch::pick({a, b}, byAddress), b);
    EXPECT_EQ(BluetoothWatch::pick({off, b, a}, buds), a);
    EXPECT_EQ(BluetoothWatch::pick({off, b}, unknown), b);
    EXPECT_FALSE(BluetoothWatch::pick({a, b}, unknown));
    EXPECT_FALSE(BluetoothWatch::pick({off}, unknown));
}

TEST(BluetoothNextMeeting, EarliestTimedEventAhead)
{
    const auto event = [](const char* title, qint64 from) {
        return DeskEvent{.title = QString::fromLatin1(title),
                         .start = kNow.addSecs(from),
                         .end = kNow.addSecs(from + 1800)};
    };
    DeskEvent allDay = event("all day", 60);
    allDay.allDay = true;
    DeskEvent page = event("page", 60);
    page.notion = QUrl(QStringLiteral("https://notion.so/x"));
    const QList<DeskEvent> events = {
        event("started", -60), allDay,           page, event("later", 900),
        event("first", 600),   event("tie", 600)};
    const std::optional<DeskEvent> m = MeetingRules::nextTimed(events, kNow);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->title, QStringLiteral("first"));
    EXPECT_FALSE(MeetingRules::nextTimed({event("now", 0)}, kNow));
}

} // namespace
