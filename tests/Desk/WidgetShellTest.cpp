// The tool runner on real child processes: exit statuses, the time limit,
// a tool that ignores SIGTERM and one whose own child keeps the output open.
#include "Desk/widgets/WidgetShell.h"

#include "TestPrint.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kSh = QStringLiteral("/bin/sh");

// A run's result and how long it took.
struct Timed
{
    std::optional<WidgetShell::Result> result;
    double seconds = 0;
};

Timed timed(const QStringList& args, double limit, const QString& path = kSh)
{
    QElapsedTimer clock;
    clock.start();
    Timed t;
    t.result = WidgetShell::run(path, args, limit);
    t.seconds = clock.elapsed() / 1000.0;
    return t;
}

// Gone or a zombie waiting for whoever reaps orphans.
bool gone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

TEST(WidgetShell, ExitStatusAndOutputComeBack)
{
    const Timed ok = timed({"-c", "echo x; exit 1"}, 10);
    ASSERT_TRUE(ok.result.has_value());
    EXPECT_EQ(*ok.result, (WidgetShell::Result{1, QStringLiteral("x\n")}));

    const Timed bytes = timed({"-c", R"(printf 'caf\303\251 \377\n'; echo err >&2)"}, 10);
    ASSERT_TRUE(bytes.result.has_value());
    EXPECT_EQ(bytes.result->out, QString::fromUtf8("café \xEF\xBF\xBD\n"))
        << "standard error is dropped and a bad byte becomes U+FFFD";

    const Timed input = timed({"-c", "cat; echo done"}, 10);
    ASSERT_TRUE(input.result.has_value());
    EXPECT_EQ(input.result->out, QStringLiteral("done\n")) << "standard input is empty";
}

TEST(WidgetShell, TheLimitEndsTheToolAndGivesNone)
{
    const Timed slow = timed({"-c", "sleep 5"}, 0.2);
    EXPECT_FALSE(slow.result.has_value());
    EXPECT_LT(slow.seconds, 4) << "the sleep was not waited for";

    // TERM ignored by the shell and, inherited, by its sleep: SIGKILL follows
    const Timed stubborn = timed({"-c", "trap '' TERM; sleep 5; echo late"}, 0.2);
    EXPECT_FALSE(stubborn.result.has_value());
    EXPECT_LT(stubborn.seconds, 4);

    const Timed signalled = timed({"-c", "kill -9 $$"}, 10);
    EXPECT_FALSE(signalled.result.has_value()) << "ended by a signal";
}

TEST(WidgetShell, AToolThatCannotStartGivesNone)
{
    const Timed missing = timed({"list"}, 10, QStringLiteral("/nonexistent/shortcuts"));
    EXPECT_FALSE(missing.result.has_value());
    EXPECT_LT(missing.seconds, 4);

    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("not-a-program"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close(); // no execute bit
    EXPECT_FALSE(WidgetShell::run(plain, {}, 10).has_value());
}

TEST(WidgetShell, AChildHoldingTheOutputDoesNotHoldTheResultAndIsKilled)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    const Timed t =
        timed({"-c", QStringLiteral("echo x; sleep 30 & echo $! > '%1'; exit 0").arg(pidFile)}, 60);
    ASSERT_TRUE(t.result.has_value());
    EXPECT_EQ(*t.result, (WidgetShell::Result{0, QStringLiteral("x\n")}));
    EXPECT_LT(t.seconds, 20) << "the sleep holding the pipe was not waited for";

    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 pid = f.readAll().trimmed().toLongLong();
    ASSERT_GT(pid, 1);
    // the kill is sent before run returns; the orphan's end is the kernel's, so wait for it
    for (int i = 0; i < 400 && !gone(pid); ++i)
        QThread::msleep(25);
    EXPECT_TRUE(gone(pid)) << "the sleep still runs";
    if (!gone(pid))
        ::kill(pid_t(pid), SIGKILL);
}

} // namespace
