#include "base/Identity.h"
#include "fakes/PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>
#include <signal.h>

namespace {

constexpr int kQuitBound = 60'000; // ms: only a fault makes a wait run out

bool busNameOwned(const QString& address)
{
    const Peer probe(address, QStringLiteral("quit-test-probe"));
    return probe.connection().interface()->isServiceRegistered(
        QString::fromLatin1(Identity::bundleId));
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The notch, quit while a calendar read is held on its worker as one held
// inside a library call would be, neither waits for that read nor keeps its
// bus name, so the next launch can start.
TEST(Quit, AReadHeldOnItsWorkerNeitherHoldsTheExitNorTheBusName)
{
    PrivateBusDaemon bus;
    ASSERT_TRUE(bus.start());
    const QString id = QString::fromLatin1(Identity::bundleId);
    write(qEnvironmentVariable("XDG_CONFIG_HOME") + u'/' + id + QStringLiteral("/settings.json"),
          R"({"desk.calendar.on": true})");
    write(qEnvironmentVariable("XDG_DATA_HOME") + u'/' + id +
              QStringLiteral("/calendars/local/calendar/displayname"),
          "Calendar\n");

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    env.insert(QStringLiteral("BRISEL_LOG"), QStringLiteral("1"));
    env.insert(QStringLiteral("BRISEL_CALENDAR_HOLD"), QStringLiteral("1"));
    env.insert(QStringLiteral("BRISEL_WELCOME"), QStringLiteral("0"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(OMBRY_EXECUTABLE), {});
    QByteArray out;
    const bool held = QTest::qWaitFor(
        [&] {
            out += app.readAll();
            return out.contains("[desk] read held") || app.state() == QProcess::NotRunning;
        },
        kQuitBound);
    ASSERT_TRUE(held && app.state() == QProcess::Running) << out.toStdString();
    ASSERT_TRUE(busNameOwned(bus.address()));

    ::kill(pid_t(app.processId()), SIGTERM);
    const bool exited = app.waitForFinished(kQuitBound);
    out += app.readAll();
    if (!exited) {
        app.kill();
        app.waitForFinished(kQuitBound);
    }
    ASSERT_TRUE(exited) << "still running with its read held\n" << out.toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[app] quit on a signal")) << out.toStdString();
    EXPECT_FALSE(busNameOwned(bus.address()));
}

} // namespace
