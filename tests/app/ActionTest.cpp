// `ombry --action NAME` and the bus method it calls on the running instance,
// on a private bus: only a known action of this run runs, on a later turn,
// and every refusal says why in plain words.
#include "app/SingleInstance.h"
#include "base/Identity.h"
#include "fakes/FakeGlobalKeys.h"
#include "fakes/PrivateBus.h"
#include "privacy/VeilHotkey.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kPatienceMs = 30000; // only a fault makes a wait run out

struct Outcome
{
    int code = -1;
    QString err;
};

Outcome runOmbry(const QString& busAddress, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(OMBRY_EXECUTABLE), args);
    if (!p.waitForFinished(kPatienceMs)) {
        p.kill();
        p.waitForFinished(kPatienceMs);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(Action, TheCommandFailsInPlainWordsWhenItCannotRun)
{
    PrivateBusDaemon bus;
    ASSERT_TRUE(bus.start(false)) << "dbus-daemon is part of the test machine";
    struct Case
    {
        const char* name;
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {"none_running", {"--action", "veil"}, "ombry is not running"},
        {"none_running_joined", {"--action=lens"}, "ombry is not running"},
        {"unknown_action", {"--action", "bogus"}, "ombry has no action \"bogus\""},
        {"no_name", {"--action"}, "--action needs the name of an action"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = runOmbry(bus.address(), c.args);
        EXPECT_GT(run.code, 0);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
}

// The instance's side: Action on its bus object.
class ActionMethod : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.start(false));
        m_own = std::make_unique<Peer>(m_bus.address(), QStringLiteral("instance"));
        m_caller = std::make_unique<Peer>(m_bus.address(), QStringLiteral("caller"));
        m_instance = std::make_unique<SingleInstance>(m_own->connection());
        ASSERT_EQ(m_instance->claim(), SingleInstance::Claim::first);
        VeilHotkey::useKeys(m_keys);
    }
    void TearDown() override
    {
        FakeGlobalKeys none;
        VeilHotkey::useKeys(none);
    }

    // The error name of the answer to Action(name); empty for a plain reply.
    QString call(const QString& name)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QString::fromLatin1(Identity::bundleId), QStringLiteral("/com/pendrel/tamrish"),
            QStringLiteral("com.pendrel.tamrish.Application"), QStringLiteral("Action"));
        m << name;
        QDBusPendingCallWatcher watch(m_caller->connection().asyncCall(m));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isFinished(); }, kPatienceMs));
        m_message = watch.error().message();
        return watch.isError() ? watch.error().name() : QString();
    }

    PrivateBusDaemon m_bus;
    std::unique_ptr<Peer> m_own, m_caller;
    std::unique_ptr<SingleInstance> m_instance;
    FakeGlobalKeys m_keys;
    QString m_message; // the last error's words
};

TEST_F(ActionMethod, RunsOnlyAKnownActionOfThisRun)
{
    QStringList ran;
    VeilHotkey::register_(1, 9, [&] { ran << "veil"; });

    EXPECT_EQ(call(QStringLiteral("bogus")), "com.pendrel.tamrish.Error.UnknownAction");
    EXPECT_TRUE(m_message.contains(QStringLiteral("veil, ask, capture, lens")))
        << m_message.toStdString();
    // the lens comes with Tovo on: not registered in this run
    EXPECT_EQ(call(QStringLiteral("lens")), "com.pendrel.tamrish.Error.ActionOff");
    EXPECT_EQ(call(QStringLiteral("Veil")), "com.pendrel.tamrish.Error.UnknownAction");
    EXPECT_TRUE(ran.isEmpty());

    EXPECT_EQ(call(QStringLiteral("veil")), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.isEmpty(); }, kPatienceMs));
    EXPECT_EQ(ran, QStringList{"veil"});
}

} // namespace
