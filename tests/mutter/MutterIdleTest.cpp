#include "platform/IdleTime.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

// The idle time as GNOME's compositor counts it, read through the program's
// Mutter backend on the session's bus: it grows while nothing moves and falls
// after a key from a RemoteDesktop session of the test's own.
namespace {

// The input client of scripts/mutter-session, one command at a time.
class Keys
{
public:
    ~Keys()
    {
        m_client.closeWriteChannel(); // it ends its session and quits
        m_client.waitForFinished(5000);
    }

    bool start()
    {
        m_client.start(QString::fromLocal8Bit(qgetenv("MUTTER_INPUT")), {});
        return m_client.waitForStarted(5000) && answered("ready");
    }

    // Shift, which no window takes for a letter.
    bool tap()
    {
        m_client.write("key 0xffe1\n");
        return answered(QByteArray("done ") + QByteArray::number(++m_done) + " key 0xffe1");
    }

private:
    bool answered(const QByteArray& line)
    {
        return QTest::qWaitFor(
            [&] {
                while (m_client.canReadLine())
                    if (m_client.readLine().trimmed() == line)
                        return true;
                return false;
            },
            10000);
    }

    QProcess m_client;
    int m_done = 0;
};

std::optional<double> settled(IdleTime& idle)
{
    std::optional<double> s;
    if (!QTest::qWaitFor([&] { return (s = idle.seconds()).has_value(); }, 10000))
        return std::nullopt;
    return s;
}

} // namespace

TEST(MutterIdle, GrowsWhileNothingMovesAndFallsAfterAKey)
{
    const std::unique_ptr<IdleTime> idle = IdleTime::createMutter(QDBusConnection::sessionBus());
    const std::optional<double> first = settled(*idle);
    ASSERT_TRUE(first) << "Mutter's monitor gave no idle time";

    std::optional<double> grown;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (grown = idle->seconds()) && *grown >= *first + 1.5; }, 10000))
        << "still " << grown.value_or(-1) << " s after " << *first << " s";

    Keys keys;
    ASSERT_TRUE(keys.start()) << "no RemoteDesktop session";
    // Mutter makes the session's keyboard on its first key, which may then be
    // lost: a later one lands
    const double before = idle->seconds().value_or(0);
    std::optional<double> after;
    bool fell = false;
    for (int tries = 0; tries < 3 && !fell; ++tries) {
        ASSERT_TRUE(keys.tap());
        fell =
            QTest::qWaitFor([&] { return (after = idle->seconds()) && *after < before - 1; }, 5000);
    }
    EXPECT_TRUE(fell) << "still " << after.value_or(-1) << " s after a key, " << before
                      << " s before it";
}
