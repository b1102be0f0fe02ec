#include "Desk/DeskTimer.h"
#include "Desk/DeskTimers.h"
#include "OffscreenApp.h"
#include "cards/views/AllCard.h"
#include "cards/views/CallCard.h"
#include "deck/TimerCard.h"
#include "deck/TodayCard.h"
#include "deck/TovoCard.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "media/NowPlaying.h"
#include "media/views/HomeView.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "shell/ShellView.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <functional>

// One paint of what the open notch draws while it moves: each card's content
// (its lines shaped once and kept, as at every frame of a motion) and the
// moving shell alone, painted only where its outline moved, as the panel's
// view paints it. Offscreen, on folders of its own.

namespace {

void application()
{
    offscreenApplication("bench_paint");
}

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'791'450'000, QTimeZone::utc());
const QSizeF kPage(464, 108);

// Paints the card's whole rectangle once per iteration, after a first paint
// that shapes its lines.
void paintCard(benchmark::State& state, const std::function<QGraphicsObject*()>& make)
{
    application();
    QGraphicsScene scene(QRectF(QPointF(0, 0), kPage));
    scene.addItem(make());
    QImage image((kPage * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        scene.render(&p, QRectF(image.rect()), scene.sceneRect());
    };
    paint();
    for (auto _ : state) {
        paint();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_TodayCard(benchmark::State& state)
{
    paintCard(state, [] {
        return new TodayCard({.chip = [](const QDateTime&) { return std::optional<DeskEvent>(); },
                              .timers = [] { return QList<DeskTimer>(); },
                              .now = [] { return kNow; },
                              .zone = [] { return QTimeZone::utc(); }},
                             kPage);
    });
}
BENCHMARK(BM_TodayCard);

void BM_TimerCard(benchmark::State& state)
{
    // a running timer: its ring and the time left
    application();
    static DeskTimers timers({.now = [] { return kNow; },
                              .refresh = [] {},
                              .makeId = [] { return QStringLiteral("t"); }});
    if (timers.timers().isEmpty())
        timers.add(10, QStringLiteral("Tea"));
    paintCard(state, [] {
        return new TimerCard({.timers = &timers, .now = [] { return kNow.addSecs(300); }}, kPage);
    });
}
BENCHMARK(BM_TimerCard);

void BM_TovoCard(benchmark::State& state)
{
    paintCard(state, [] {
        return new TovoCard({.block =
                                 [](bool, const QDateTime&) {
                                     return PulseBlock(PulseMessage{QStringLiteral("Checking…")});
                                 },
                             .now = [] { return kNow; },
                             .open = [](const QString&) {},
                             .ask = [] {},
                             .window = [] {}},
                            kPage);
    });
}
BENCHMARK(BM_TovoCard);

void BM_CallCard(benchmark::State& state)
{
    paintCard(state, [] {
        return new CallCard({.app = [] { return std::optional<QString>("Meet"); },
                             .since = [] { return std::optional<QDateTime>(); },
                             .muted = [] { return false; },
                             .mute = [] {},
                             .unmute = [] {},
                             .end = [] {}},
                            kPage);
    });
}
BENCHMARK(BM_CallCard);

void BM_AllCard(benchmark::State& state)
{
    paintCard(state, [] {
        return new AllCard({.callLive = [] { return false; },
                            .tovoOn = [] { return false; },
                            .tovoRow = [] { return false; }},
                           kPage);
    });
}
BENCHMARK(BM_AllCard);

void BM_MusicCard(benchmark::State& state)
{
    static NowPlaying nowPlaying;
    static NotchMotion motion;
    static Ambience ambience;
    static AmbientConductor conductor;
    paintCard(state, [] {
        NowPlaying::Reading r;
        r.source = NowPlaying::Source::spotify;
        r.title = QStringLiteral("Night Drive");
        r.artist = QStringLiteral("The Lanterns");
        r.isPlaying = false;
        r.trackKey = QStringLiteral("night-drive");
        r.duration = 205;
        r.position = 72;
        nowPlaying.publish(r);
        motion.jump(NotchMotion::Key::c, 1);
        return new HomeView(&nowPlaying, &motion, &ambience, &conductor, kPage);
    });
}
BENCHMARK(BM_MusicCard);

// The shell opening and closing frame after frame, as the panel's view
// paints it: `band` paints only where the outline moved, else the whole panel.
void movingShell(benchmark::State& state, bool band)
{
    application();
    NotchMotion motion;
    motion.setHapticsEnabled(false);
    double t = 100;
    motion.clock = [&t] { return t; };
    NotchState notch;
    AmbientConductor conductor;
    QGraphicsScene scene(kNotchFrame);
    auto* shell = new ShellView(&motion, &notch, &conductor);
    scene.addItem(shell);
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setRenderHints(QPainter::Antialiasing);
    view.resize(kNotchFrame.size().toSize());
    view.viewport()->resize(kNotchFrame.size().toSize());
    QImage image(kNotchFrame.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    double painted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!motion.active()) {
            t += 1;
            if (motion.ph().x > 0.5)
                motion.close(0, 0, std::nullopt);
            else
                motion.open(0, 0, 0, std::nullopt, NotchMotion::Order::drip);
        }
        const ShellGeometry before = shell->geometry();
        t += 1.0 / 120;
        motion.step(t);
        QRegion region(image.rect());
        if (band) {
            region = QRegion();
            for (const QRectF& r : LiquidNotch::changed(before, shell->geometry(), kNotchFrame))
                region += r.toAlignedRect().adjusted(-2, -2, 2, 2);
        }
        for (const QRect& r : region)
            painted += double(r.width()) * r.height();
        state.ResumeTiming();
        {
            QPainter p(&image);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : region)
                p.fillRect(r, Qt::transparent);
        }
        view.viewport()->render(&image, region.boundingRect().topLeft(), region,
                                QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
}

void BM_MovingShellBand(benchmark::State& state)
{
    movingShell(state, true);
}
BENCHMARK(BM_MovingShellBand);

void BM_MovingShellWhole(benchmark::State& state)
{
    movingShell(state, false);
}
BENCHMARK(BM_MovingShellWhole);

} // namespace
