#include "selftest/FrameBench.h"

#include "base/BenchSwitch.h"
#include "fakes/FakeWorkQueue.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Phase = FrameBench::Phase;

QStringList withPrefix(const QStringList& lines, const QString& prefix)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(prefix))
            out << l;
    return out;
}

TEST(BenchSwitch, ReadsAPositiveCountOnly)
{
    struct Case
    {
        const char* text;
        std::optional<int> want;
    };
    const Case cases[] = {{"3", 3},
                          {"0", std::nullopt},
                          {"-3", std::nullopt},
                          {"abc", std::nullopt},
                          {"", std::nullopt},
                          {"+2", 2},
                          {" 3", std::nullopt},
                          {"3.0", std::nullopt},
                          {"99999999999", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BenchSwitch::parseCycles(QString::fromLatin1(c.text)), c.want);
    }
}

TEST(FrameBenchReport, CountsFramesPastEachThreshold)
{
    FrameBench::Record r;
    // 9.1 and 17.5 ms are not past their thresholds; 8.3 ms of work is not either
    for (const auto& [dt, busy] : std::vector<std::pair<double, double>>{{1.0 / 120, 0.001},
                                                                         {0.0091, 0.0083},
                                                                         {0.00911, 0.0084},
                                                                         {0.0175, 0.002},
                                                                         {0.0176, 0.009},
                                                                         {0.005, 0.0}})
        r.frames.push_back({dt, busy, Phase::transition});
    const QStringList lines = FrameBench::report(r, false);
    EXPECT_EQ(withPrefix(lines, QStringLiteral("[bench] open/close:")),
              QStringList{
                  QStringLiteral("[bench] open/close: 6 frames, >8.3ms 3 (50.0%), >16.7ms 1, "
                                 "worst 17.6 ms | main/frame avg 4.78 ms, max 9.0 ms, >8.3ms 2")});
}

TEST(FrameBenchReport, APhaseWithoutFramesOrWallTimeSaysSo)
{
    FrameBench::Record r;
    r.frames.push_back({1.0 / 120, 0.001, Phase::open});
    r.cpu[int(Phase::open)] = std::pair{0.5, 2.0};
    r.cpu[int(Phase::closed)] = std::pair{0.0, 0.0}; // no wall time: no CPU line
    const QStringList lines = FrameBench::report(r, false);
    EXPECT_TRUE(lines.contains(QStringLiteral("[bench] open/close: no frames")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[bench] closed: no frames")));
    EXPECT_EQ(withPrefix(lines, QStringLiteral("[bench] CPU")),
              QStringList{QStringLiteral(
                  "[bench] CPU open steady: 25.0% over 2.0 s | hosting layout 0/s, 0.00 ms each")});
}

TEST(FrameBenchReport, APhasesFrameCostsItsShareOfTheProcessCpuAndLateFramesCountOnItsClock)
{
    struct Case
    {
        const char* name;
        double interval; // of the frame clock
        const char* line;
    };
    const Case cases[] = {
        {"120 Hz", 1.0 / 120,
         "[bench] open/close per frame: 2.50 ms CPU, 3 frames over the 8.3 ms interval"},
        {"60 Hz", 1.0 / 60,
         "[bench] open/close per frame: 2.50 ms CPU, 1 frames over the 16.7 ms interval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameBench::Record r;
        r.interval = c.interval;
        for (double dt : {1.0 / 120, 1.0 / 60, 0.0095, 0.0185})
            r.frames.push_back({dt, 0.001, Phase::transition});
        r.cpu[int(Phase::transition)] = std::pair{0.01, 0.05}; // 10 ms over the 4 frames
        EXPECT_EQ(
            withPrefix(FrameBench::report(r, false), QStringLiteral("[bench] open/close per")),
            QStringList{QString::fromLatin1(c.line)});
    }
}

TEST(FrameBenchReport, WithTheLayersItGivesEachPhasesPassesAndPixelsAFrame)
{
    FrameBench::Record r;
    for (int i = 0; i < 4; ++i)
        r.frames.push_back({1.0 / 120, 0.001, Phase::transition});
    r.frames.push_back({1.0 / 120, 0.001, Phase::closed});
    r.layouts[int(Phase::transition)] = {6, 0.01};
    r.area[int(Phase::transition)] = 4 * 12000.0;
    r.area[int(Phase::open)] = 500; // no frames of its own: no line
    const QString prefix = QStringLiteral("[bench] paint");
    EXPECT_EQ(withPrefix(FrameBench::report(r, false, true), prefix),
              (QStringList{
                  QStringLiteral("[bench] paint open/close: 1.50 passes a frame, 12000 px a frame"),
                  QStringLiteral("[bench] paint closed: 0.00 passes a frame, 0 px a frame")}));
    EXPECT_TRUE(withPrefix(FrameBench::report(r, false), prefix).isEmpty())
        << "the plain report keeps its lines";
}

TEST(FrameBenchReport, PrintsTheEightyMostFrequentRedrawsInAStableOrder)
{
    FrameBench::Record r;
    for (int i = 0; i < 100; ++i)
        r.redraws.emplace_back(QStringLiteral("Item%1").arg(i), i < 50 ? 5 : i);
    const QStringList lines =
        withPrefix(FrameBench::report(r, false), QStringLiteral("[bench] redraw"));
    ASSERT_EQ(lines.size(), 80);
    EXPECT_EQ(lines.first(), QStringLiteral("[bench] redraw 99× Item99"));
    EXPECT_EQ(lines[49], QStringLiteral("[bench] redraw 50× Item50"));
    // then the equal counts in the order first seen
    EXPECT_EQ(lines[50], QStringLiteral("[bench] redraw 5× Item0"));
    EXPECT_EQ(lines[79], QStringLiteral("[bench] redraw 5× Item29"));
}

// The bench on a clock of the test's own: the queue's time is the media time.
struct BenchRig
{
    FakeWorkQueue queue;
    bool moving = false;
    QStringList printed;
    bool quit = false;
    std::vector<bool> asked;
    FrameBench bench{nullptr,
                     [this](bool open) { asked.push_back(open); },
                     [this] { return moving; },
                     FrameBench::Switches{.spikes = true},
                     {.queue = &queue,
                      .clock = [this] { return queue.now; },
                      .cpu = [this] { return queue.now / 4; },
                      .print = [this](const QString& line) { printed << line; },
                      .quit = [this] { quit = true; },
                      .frameClock = false,
                      .loopObservers = false}};

    // Frames every `dt` seconds until `until`, with the queue's work on the way.
    void frames(double until, double dt = 1.0 / 120)
    {
        while (queue.now + dt <= until + 1e-9) {
            queue.advance(dt);
            bench.tickAt(queue.now);
        }
    }
};

TEST(FrameBench, CyclesOpenAndCloseThenReportsAndQuits)
{
    BenchRig rig;
    rig.bench.run(2);
    EXPECT_EQ(rig.printed,
              QStringList{QStringLiteral("[bench] warming up, then 2 open/close cycles")});
    rig.frames(1.99); // warm-up: nothing recorded
    EXPECT_TRUE(rig.bench.record().frames.empty());
    EXPECT_TRUE(rig.asked.empty());
    rig.frames(2.0);
    ASSERT_EQ(rig.asked, std::vector<bool>{true});
    rig.moving = true; // the open's motion for 0.5 s
    rig.frames(2.5);
    rig.moving = false;
    rig.frames(9.99);
    EXPECT_FALSE(rig.quit);
    rig.frames(10.01); // 2 s warm-up and two cycles of 4 s
    EXPECT_TRUE(rig.quit);
    EXPECT_EQ(rig.asked, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(withPrefix(rig.printed, QStringLiteral("[bench] spike")).isEmpty())
        << "steady 120 Hz frames are never slow";
    const QStringList frames = withPrefix(rig.printed, QStringLiteral("[bench] open/close: "));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_TRUE(
        frames.first().startsWith(QStringLiteral("[bench] open/close: 61 frames, >8.3ms 0 (0.0%)")))
        << qPrintable(frames.first());
    EXPECT_EQ(withPrefix(rig.printed, QStringLiteral("[bench] CPU")).size(), 3);
    EXPECT_TRUE(rig.printed.contains(QStringLiteral(
        "[bench] CPU open/close: 25.0% over 0.5 s | hosting layout 0/s, 0.00 ms each")));
}

TEST(FrameBench, TheMotionsLastPaintIsTheTransitionsAndAPassAFrameLaterIsAtRest)
{
    BenchRig rig;
    rig.bench.run(1);
    rig.frames(2.0);
    rig.moving = true;
    rig.frames(2.5);
    rig.bench.noteLayout(0.001);
    rig.moving = false; // the last step settled the motion before the frame that ran it
    rig.frames(2.5 + 1.0 / 120);
    rig.bench.noteLayout(0.001); // that step's paint
    rig.frames(2.5 + 2.0 / 120);
    rig.bench.noteLayout(0.001);
    const auto& layouts = rig.bench.record().layouts;
    EXPECT_EQ(layouts[int(FrameBench::Phase::transition)].first, 2);
    EXPECT_EQ(layouts[int(FrameBench::Phase::open)].first, 1);
    EXPECT_EQ(rig.bench.record().frames.back().phase, FrameBench::Phase::open);
}

TEST(FrameBench, ThePhaseRunningAtTheEndCountsToo)
{
    BenchRig rig;
    rig.bench.run(1);
    rig.frames(6.01); // the warm-up, 2.4 s open and 1.6 s closed
    ASSERT_TRUE(rig.quit);
    EXPECT_TRUE(rig.printed.contains(
        QStringLiteral("[bench] CPU closed: 25.0% over 1.6 s | hosting layout 0/s, 0.00 ms each")))
        << qPrintable(rig.printed.join(u'\n'));
}

TEST(FrameBench, TheGuiThreadIsBusyFromTheFirstEventItHandlesToItsNextWait)
{
    FakeWorkQueue queue;
    QStringList printed;
    // the bench watches the application's events, its clock is the queue's
    FrameBench bench{nullptr,
                     [](bool) {},
                     [] { return false; },
                     FrameBench::Switches{},
                     {.queue = &queue,
                      .clock = [&queue] { return queue.now; },
                      .cpu = [&queue] { return queue.now; },
                      .print = [&printed](const QString& line) { printed << line; },
                      .frameClock = false}};
    bench.run(1);
    queue.advance(2.0);
    bench.tickAt(queue.now);
    bench.asleep();
    queue.advance(0.004); // waiting
    QObject target;
    QEvent work(QEvent::User);
    QCoreApplication::sendEvent(&target, &work); // woken by an event: the work begins
    queue.advance(0.003);
    bench.asleep();
    queue.advance(0.0013);
    bench.tickAt(queue.now);
    ASSERT_EQ(bench.record().frames.size(), 1u);
    EXPECT_NEAR(bench.record().frames.back().busy, 0.003, 1e-9);
}

TEST(FrameBench, KeepsAtMostSixtySlowFrames)
{
    BenchRig rig;
    rig.bench.run(1);
    rig.frames(2.0);
    rig.frames(4.0, 0.02); // 100 frames of 20 ms
    EXPECT_EQ(rig.bench.record().spikes.size(), 60);
    EXPECT_EQ(rig.bench.record().spikes.first(),
              QStringLiteral("open+20ms dt=20.0 main=0.0 (swiftui layout 0.0, constraints 0.0)"));
    rig.frames(6.1);
    EXPECT_EQ(withPrefix(rig.printed, QStringLiteral("[bench] spike ")).size(), 60);
}

} // namespace
