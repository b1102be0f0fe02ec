// The window stash on a real X server with openbox (scripts/x11-run): a
// window of another process dragged by its title bar onto the notch with
// xdotool, and maximised on the way as a desktop that tiles a window dragged
// to the top edge leaves it, is put back at its place and size, iconified and
// announced, and the Windows tool maps it again.
#include "base/Defaults.h"
#include "history/WeekLog.h"
#include "pills/TovoPills.h"
#include "platform/x11/PointerWatch.h"
#include "platform/x11/WindowSystem.h"
#include "shelf/WindowStash.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kWait = 20000; // ms, the bound of every wait for a state

// "Iconic", "Normal" or empty, as xprop reports WM_STATE.
QString wmState(quint32 window)
{
    QProcess p;
    p.start(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_STATE")});
    if (!p.waitForFinished(5000))
        return {};
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& state : {QStringLiteral("Iconic"), QStringLiteral("Normal")})
        if (out.contains(QStringLiteral("window state: ") + state))
            return state;
    return {};
}

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

QString num(double v)
{
    return QString::number(qRound(v));
}

TEST(StashX11, ADraggedWindowIsKeptAndGivenBack)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(qgetenv("STASH_WINDOW")), {});
    ASSERT_TRUE(child.waitForStarted(5000));
    QString line;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            child.waitForReadyRead(50);
            line += QString::fromUtf8(child.readAllStandardOutput());
            return line.contains(u'\n');
        },
        kWait))
        << "the test window did not come up";
    const QStringList f = line.trimmed().split(u' ');
    ASSERT_EQ(f.size(), 6) << qPrintable(line);
    const quint32 id = f[1].toUInt();

    std::unique_ptr<WindowSystem> probe = WindowSystem::createSystem();
    ASSERT_TRUE(probe->available());
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe->listedPid(id) == child.processId(); }, kWait));
    // the frame settles once the manager has placed and decorated the window
    std::optional<QPointF> before;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QPointF> now = probe->framePosition(id);
            const bool same = now && before && *now == *before;
            before = now;
            return same && wmState(id) == QLatin1String("Normal");
        },
        kWait));
    const QPointF origin = *before;
    const std::optional<QSizeF> size = probe->clientSize(id);
    ASSERT_EQ(size, QSizeF(f[4].toDouble(), f[5].toDouble()));

    auto defaults = Defaults::inMemory();
    WeekLog week(defaults.get());
    TovoPills pills;
    QStringList shown;
    pills.onShow = [&shown](const PillContent& c) {
        if (const auto* note = std::get_if<NotePill>(&c))
            shown << note->title;
    };
    std::unique_ptr<PointerWatch> pointer = PointerWatch::createSystem();
    ASSERT_EQ(pointer->backend(), QStringLiteral("xinput2"));
    WindowStash stash({.windows = WindowSystem::createSystem(),
                       .pills = &pills,
                       .week = &week,
                       .settings = defaults.get()});
    stash.setPointer(pointer.get());
    stash.start();
    ASSERT_TRUE(stash.watching());

    // the title bar's label, just under the frame's top edge
    const QPointF grip = origin + QPointF(120, 8);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    bool down = false;
    QObject::connect(pointer.get(), &PointerWatch::changed, &pills,
                     [&down](PointerWatch::Change change, const QPointF&, double) {
                         down = down || change == PointerWatch::Change::leftDown;
                     });
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), num(grip.x()), num(grip.y())}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // the stash heard the press before this test did; its lookup then ends
    ASSERT_TRUE(QTest::qWaitFor([&down] { return down; }, kWait));
    stash.settle();
    // the manager starts its move at the first motion and follows from the next
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), num(grip.x() + 20), num(grip.y() + 15)}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), num(grip.x() + 40), num(grip.y() + 30)}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QPointF> at = probe->framePosition(id);
            return at && *at != origin;
        },
        kWait))
        << "the window did not follow the drag";
    const QPointF target(screen.center().x(), screen.top() + 10);
    for (int step = 1; step <= 4; ++step) {
        const QPointF p = grip + QPointF(40, 30) + (target - grip - QPointF(40, 30)) * step / 4.0;
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), num(p.x()), num(p.y())}));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QPointF> at = probe->framePosition(id);
            return at && at->y() < origin.y() - 100;
        },
        kWait))
        << "the window did not reach the top";
    ASSERT_EQ(QProcess::execute(QStringLiteral("wmctrl"),
                                {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(id),
                                 QStringLiteral("-b"),
                                 QStringLiteral("add,maximized_vert,maximized_horz")}),
              0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QSizeF> now = probe->clientSize(id);
            return now && now->width() > size->width() + 100;
        },
        kWait))
        << "the window was not maximised on the way";
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));

    EXPECT_TRUE(QTest::qWaitFor([&] { return wmState(id) == QLatin1String("Iconic"); }, kWait));
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe->framePosition(id) == origin; }, kWait))
        << "put back where it was";
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe->clientSize(id) == size; }, kWait))
        << "put back at its size";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, kWait));
    EXPECT_EQ(shown.value(0), QStringLiteral("Kept in the notch · Stash test window"));
    ASSERT_EQ(stash.items().size(), 1u);

    stash.toolTapped();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wmState(id) == QLatin1String("Normal"); }, kWait))
        << "mapped again";
    EXPECT_TRUE(stash.items().empty());
    stash.settle();
    child.kill();
    child.waitForFinished(5000);
}

} // namespace
