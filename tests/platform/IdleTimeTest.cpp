#include "platform/IdleTime.h"

#include "fakes/FakeIdleServices.h"
#include "platform/wayland/WaylandIdle.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Source = IdleTime::Source;

bool near(std::optional<double> got, std::optional<double> want)
{
    return got.has_value() == want.has_value() && (!got || std::abs(*got - *want) < 1e-6);
}

struct ChoiceCase
{
    const char* name;
    bool wayland = false;
    bool idleNotify = false;
    bool kdeIdle = false;
    bool screenSaver = false;
    bool mutter = false;
    bool logind = false;
    Source want;
};

// clang-format off
const ChoiceCase kChoices[] = {
    {.name = "idle_notify_first", .wayland = true, .idleNotify = true, .kdeIdle = true,
     .mutter = true, .logind = true, .want = Source::idleNotify},
    {.name = "kde_idle_without_idle_notify", .wayland = true, .kdeIdle = true, .mutter = true,
     .logind = true, .want = Source::kdeIdle},
    {.name = "mutter_on_gnome_wayland", .wayland = true, .screenSaver = true, .mutter = true,
     .logind = true, .want = Source::mutter},
    {.name = "logind_when_nothing_else", .wayland = true, .screenSaver = true, .logind = true,
     .want = Source::logind},
    {.name = "screen_saver_on_x11", .idleNotify = true, .kdeIdle = true, .screenSaver = true,
     .mutter = true, .logind = true, .want = Source::screenSaver},
    {.name = "mutter_on_x11_without_the_extension", .mutter = true, .logind = true,
     .want = Source::mutter},
    {.name = "none", .wayland = true, .screenSaver = true, .want = Source::none},
};
// clang-format on

TEST(IdleTime, ChoosesTheFirstSourceTheSessionOffers)
{
    for (const ChoiceCase& c : kChoices) {
        SCOPED_TRACE(c.name);
        const auto is = [](bool value) { return [value] { return value; }; };
        const Source got = IdleTime::choose({.wayland = is(c.wayland),
                                             .idleNotify = is(c.idleNotify),
                                             .kdeIdle = is(c.kdeIdle),
                                             .screenSaver = is(c.screenSaver),
                                             .mutter = is(c.mutter),
                                             .logind = is(c.logind)});
        EXPECT_EQ(IdleTime::name(got).toStdString(), IdleTime::name(c.want).toStdString());
    }
}

// The compositor's notices, fed by hand, on a clock the test sets. A notice
// comes after IdleClock::notice (1 s) without input.
TEST(IdleTime, WaylandNoticesGiveTheTimeSinceTheLastInput)
{
    double now = 100;
    WaylandIdle idle([&now] { return now; });
    struct Step
    {
        const char* name;
        double at;
        enum { none, idled, resumed } event = none;
        double want;
    };
    // clang-format off
    const Step steps[] = {
        {.name = "counts_from_the_start", .at = 100.4, .want = 0.4},
        {.name = "never_past_the_notice_unseen", .at = 130, .want = 1},
        {.name = "idle_since_a_notice_ago", .at = 131, .event = Step::idled, .want = 1},
        {.name = "grows_while_nothing_moves", .at = 161, .want = 31},
        {.name = "a_late_second_notice_keeps_the_first", .at = 170, .event = Step::idled, .want = 40},
        {.name = "drops_at_the_input", .at = 171, .event = Step::resumed, .want = 0},
        {.name = "below_the_notice_while_active", .at = 171.5, .want = 0.5},
        {.name = "idle_again", .at = 175, .event = Step::idled, .want = 1},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        now = s.at;
        if (s.event == Step::idled)
            idle.idled();
        else if (s.event == Step::resumed)
            idle.resumed();
        EXPECT_TRUE(near(idle.seconds(), s.want));
    }
}

// A bus daemon of the test's own, with the desktop's services played by fakes.
class IdleBus : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_daemon.start())
            GTEST_SKIP() << "dbus-daemon could not be started";
        m_client = std::make_unique<Peer>(m_daemon.address(), QStringLiteral("idle-client"));
        ASSERT_TRUE(m_client->connection().isConnected());
    }

    // Waits until the count reads `want`, as bus answers arrive.
    static bool reads(IdleTime& idle, std::optional<double> want)
    {
        return QTest::qWaitFor([&] { return near(idle.seconds(), want); }, 5000);
    }

    // A ping of `service` answered: whatever reached the client before its
    // answer (the service's earlier answers and signals, and those of anyone
    // flushed before) has been handled.
    void settle(const QString& service, const QString& path)
    {
        const QDBusMessage reply = m_client->connection().call(QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        QCoreApplication::processEvents();
    }

    PrivateBusDaemon m_daemon;
    std::unique_ptr<Peer> m_client;
    double m_now = 1000;
};

TEST_F(IdleBus, MutterCountsThenFollowsItsWatches)
{
    FakeMutterIdle mutter(m_daemon.address());
    ASSERT_TRUE(mutter.ok());
    // the count at the start, then the one asked once the return is watched for
    mutter.idleMs = {40000, 40200};
    const auto idle = IdleTime::createMutter(m_client->connection(), [this] { return m_now; });
    // nothing answered yet: unknown, never 0 s
    EXPECT_EQ(idle->seconds(), std::nullopt);
    ASSERT_TRUE(reads(*idle, 40.2));
    EXPECT_EQ(mutter.interval, 1000u);
    ASSERT_EQ(mutter.activeWatches.size(), 1u);
    const uint active = *mutter.activeWatches.begin();
    m_now = 1010;
    EXPECT_TRUE(near(idle->seconds(), 50.2));

    // the same signal from another sender changes nothing
    Peer impostor(m_daemon.address(), QStringLiteral("impostor"));
    impostor.signal(FakeMutterIdle::kPath, FakeMutterIdle::kName, QStringLiteral("WatchFired"),
                    {active});
    impostor.flush();
    settle(FakeMutterIdle::kName, FakeMutterIdle::kPath);
    EXPECT_TRUE(near(idle->seconds(), 50.2));

    mutter.fire(active);
    ASSERT_TRUE(reads(*idle, 0));
    m_now = 1010.5;
    EXPECT_TRUE(near(idle->seconds(), 0.5));

    // a second of stillness later the idle watch fires and the count grows again
    mutter.idleMs = {1200};
    m_now = 1020;
    mutter.fire(mutter.idleWatch);
    ASSERT_TRUE(reads(*idle, 1.2));
    EXPECT_EQ(mutter.activeWatches.size(), 1u);
    m_now = 1050;
    EXPECT_TRUE(near(idle->seconds(), 31.2));
}

// Without a watch for the user's return the count would grow for ever; it
// goes unknown instead.
TEST_F(IdleBus, MutterRefusingAWatchLeavesTheCountUnknown)
{
    FakeMutterIdle mutter(m_daemon.address());
    ASSERT_TRUE(mutter.ok());
    mutter.idleMs = {40000};
    mutter.refuseActive = true;
    const auto idle = IdleTime::createMutter(m_client->connection(), [this] { return m_now; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return mutter.counts == 2; }, 5000));
    settle(FakeMutterIdle::kName, FakeMutterIdle::kPath);
    EXPECT_EQ(idle->seconds(), std::nullopt);
}

QVariantMap logindSession(const char* type, bool hint, double since)
{
    return {
        {QStringLiteral("Type"), QString::fromLatin1(type)},
        {QStringLiteral("IdleHint"), hint},
        {QStringLiteral("IdleSinceHintMonotonic"), QVariant::fromValue(qulonglong(since * 1e6))}};
}

TEST_F(IdleBus, LogindGivesTheTimeSinceAGraphicalSessionWentIdle)
{
    struct Case
    {
        const char* name;
        QVariantMap session;
        std::optional<double> want;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "idle_for_90_s", .session = logindSession("wayland", true, 910), .want = 90},
        {.name = "not_idle_is_unknown", .session = logindSession("wayland", false, 910),
         .want = std::nullopt},
        {.name = "a_text_session_is_unknown", .session = logindSession("tty", true, 910),
         .want = std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLogind logind(m_daemon.address(), c.session);
        ASSERT_TRUE(logind.ok());
        // no session given: the backend asks logind for this process's own
        const auto idle =
            IdleTime::createLogind(m_client->connection(), {}, [this] { return m_now; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return logind.reads == 1; }, 5000));
        settle(FakeLogind::kName, FakeLogind::kPath);
        EXPECT_TRUE(near(idle->seconds(), c.want));
    }
}

TEST_F(IdleBus, LogindFollowsItsOwnSignalsOnly)
{
    FakeLogind logind(m_daemon.address(), logindSession("x11", false, 0));
    ASSERT_TRUE(logind.ok());
    const auto idle = IdleTime::createLogind(m_client->connection(), FakeLogind::kSession,
                                             [this] { return m_now; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.reads == 1; }, 5000));

    Peer impostor(m_daemon.address(), QStringLiteral("impostor"));
    FakeLogind::changed(impostor, logindSession("x11", true, 900));
    impostor.flush();
    settle(FakeLogind::kName, FakeLogind::kPath);
    EXPECT_EQ(idle->seconds(), std::nullopt);

    FakeLogind::changed(logind.peer(), logindSession("x11", true, 990));
    EXPECT_TRUE(reads(*idle, 10));
    FakeLogind::changed(logind.peer(), {{QStringLiteral("IdleHint"), false}});
    EXPECT_TRUE(reads(*idle, std::nullopt));
    EXPECT_EQ(logind.reads, 1); // kept by the signals, never read again
}

} // namespace
