#include "selftest/FrameBench.h"

#include "base/BenchSwitch.h"
#include "base/Clock.h"
#include "base/Env.h"
#include "base/Format.h"
#include "base/FrameTicks.h"
#include "base/Log.h"
#include "base/WorkQueue.h"
#include "shell/NotchPanel.h"
#include "ui/BlitCache.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <execinfo.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kWarmUp = 2.0;
constexpr double kOpenFor = 2.4;
constexpr double kClosedFor = 1.6;
constexpr int kMaxSpikes = 60;
constexpr int kMaxRedrawLines = 80;
constexpr int kStackEvery = 97;
constexpr int kStackDepth = 45;
// A frame is late past its interval by the share the 9.1 ms count allows 120 Hz.
constexpr double kLateSlack = 0.0091 * 120;

const char* phaseName(FrameBench::Phase p)
{
    switch (p) {
    case FrameBench::Phase::transition:
        return "open/close";
    case FrameBench::Phase::open:
        return "open steady";
    case FrameBench::Phase::closed:
        return "closed";
    }
    return "closed";
}

double processCpu()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1'000'000.0; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

QString className(const QGraphicsItem* item)
{
    if (!item)
        return QStringLiteral("-");
    if (const QGraphicsObject* object = item->toGraphicsObject())
        return QString::fromLatin1(object->metaObject()->className());
    return QStringLiteral("QGraphicsItem");
}

// "[stack] " and the first entries of the call stack, one per line.
QString stackSample()
{
    void* frames[kStackDepth];
    const int n = backtrace(frames, kStackDepth);
    char** symbols = backtrace_symbols(frames, n);
    QStringList lines;
    for (int i = 0; symbols && i < n; ++i)
        lines << QString::fromLocal8Bit(symbols[i]).left(110);
    std::free(symbols);
    return QStringLiteral("[stack] ") + lines.join(QStringLiteral("\n        "));
}

} // namespace

FrameBench::Switches FrameBench::Switches::fromEnvironment()
{
    const auto on = [](const char* name) { return Env::equals(name, QStringLiteral("1")); };
    return {.layers = on("BRISEL_BENCH_LAYERS"),
            .spikes = on("BRISEL_BENCH_SPIKES"),
            .stay = on("BRISEL_BENCH_STAY"),
            .stacks = on("BRISEL_BENCH_STACKS"),
            .timer = on("BRISEL_BENCH_TIMER")};
}

std::optional<int> FrameBench::cycles()
{
    return BenchSwitch::cycles();
}

QPointer<FrameBench>& FrameBench::active()
{
    static QPointer<FrameBench> bench;
    return bench;
}

FrameBench::FrameBench(NotchHostingView* host, std::function<void(bool)> setOpen,
                       std::function<bool()> isMoving, const Switches& switches, Services services,
                       QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_setOpen(std::move(setOpen))
    , m_isMoving(std::move(isMoving))
    , m_switches(switches)
    , m_services(std::move(services))
{
    if (m_services.frameClock)
        installFrameClock();
    if (m_services.loopObservers) {
        if (QAbstractEventDispatcher* loop = QThread::currentThread()->eventDispatcher()) {
            m_observers.push_back(
                connect(loop, &QAbstractEventDispatcher::awake, this, &FrameBench::awake));
            m_observers.push_back(
                connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &FrameBench::asleep));
        }
        // the dispatcher's own wake comes before some of the work it wakes
        // for, or not at all: the first event handled counts as the wake
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->installEventFilter(this);
            m_filtering = true;
        }
    }
    if (m_host)
        m_host->paintPass = [this](const QRegion& region, const std::function<void()>& paint) {
            paintPass(region, paint);
        };
}

FrameBench::~FrameBench()
{
    if (m_host)
        m_host->paintPass = nullptr;
}

bool FrameBench::eventFilter(QObject*, QEvent*)
{
    if (!m_awakeSince)
        m_awakeSince = now();
    return false;
}

void FrameBench::say(const QString& line) const
{
    if (m_services.print)
        m_services.print(line);
    else
        Log::print(line);
}

double FrameBench::now() const
{
    return m_services.clock ? m_services.clock() : Clock::now();
}

double FrameBench::cpuNow() const
{
    return m_services.cpu ? m_services.cpu() : processCpu();
}

// ---- the frame clock ----

void FrameBench::installFrameClock()
{
    // No display link on X11: a precise timer at the panel screen's refresh
    // rate (at most 120 Hz), or 1/120 s when asked for or when no screen is known.
    double rate = 120;
    if (!m_switches.timer) {
        QScreen* screen = nullptr;
        if (m_host && m_host->window() && m_host->window()->windowHandle())
            screen = m_host->window()->windowHandle()->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen && screen->refreshRate() > 1)
            rate = std::min(screen->refreshRate(), 120.0);
    }
    m_record.interval = 1 / rate;
    if (m_switches.timer) {
        // the motion's own 1/120 s clock: one wake a frame for both, as a
        // display link serves both on its one beat
        m_ticks =
            connect(&FrameTicks::shared(), &FrameTicks::tick, this, [this] { tickAt(now()); });
        FrameTicks::shared().start();
        return;
    }
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer.get(), &QTimer::timeout, this, [this] {
        tickAt(now());
        armFrame();
    });
    m_clockStart = now();
    m_frameN = 0;
    armFrame();
}

// Whole milliseconds only: each wait runs to the next multiple of the
// interval, so the frames keep the rate on average.
void FrameBench::armFrame()
{
    if (!m_timer)
        return;
    const double t = now();
    const double interval = m_record.interval;
    m_frameN = std::max(m_frameN + 1, (long long)std::ceil((t - m_clockStart) / interval));
    const double due = m_clockStart + m_frameN * interval;
    m_timer->start(std::max(0, int(std::ceil((due - t) * 1000))));
}

// ---- run and cycles ----

void FrameBench::run(int cycles)
{
    active() = this;
    BenchSwitch::setActive();
    say(QStringLiteral("[bench] warming up, then %1 open/close cycles").arg(cycles));
    WorkQueue& queue = m_services.queue ? *m_services.queue : WorkQueue::main();
    m_next = queue.after(kWarmUp, this, [this, cycles] {
        m_recording = true;
        cycle(cycles);
    });
}

void FrameBench::cycle(int left)
{
    if (left < 1) {
        finish();
        return;
    }
    WorkQueue& queue = m_services.queue ? *m_services.queue : WorkQueue::main();
    m_expanded = true;
    m_toggledAt = now();
    if (m_setOpen)
        m_setOpen(true);
    m_next = queue.after(kOpenFor, this, [this, left, &queue] {
        m_expanded = false;
        m_toggledAt = now();
        if (m_setOpen)
            m_setOpen(false);
        m_next = queue.after(kClosedFor, this, [this, left] { cycle(left - 1); });
    });
}

// ---- frames and the event loop ----

FrameBench::Phase FrameBench::phaseNow() const
{
    if (m_stillFrames < 2 || (m_isMoving && m_isMoving()))
        return Phase::transition;
    return m_expanded ? Phase::open : Phase::closed;
}

void FrameBench::tickAt(double timestamp)
{
    const double t = now();
    if (m_awakeSince) {
        m_busy += t - *m_awakeSince;
        m_awakeSince = t;
    }
    m_stillFrames = m_isMoving && m_isMoving() ? 0 : std::min(m_stillFrames + 1, 2);
    const Phase phase = phaseNow();
    if (m_lastTS && m_recording) {
        const double dt = timestamp - *m_lastTS;
        m_record.frames.push_back({dt, m_busy, phase});
        if ((dt > 0.0175 || m_busy > 0.0083) && m_record.spikes.size() < kMaxSpikes) {
            // no constraint pass in this toolkit: that figure stays 0
            m_record.spikes << Format::str(
                "%s+%.0fms dt=%.1f main=%.1f (swiftui layout %.1f, constraints %.1f)",
                m_expanded ? "open" : "close", (t - m_toggledAt) * 1000, dt * 1000, m_busy * 1000,
                m_frameLayout * 1000, 0.0);
        }
    }
    m_lastTS = timestamp;
    m_busy = 0;
    m_frameLayout = 0;
    if (m_recording)
        switchPhase(phase);
}

void FrameBench::awake()
{
    if (!m_awakeSince)
        m_awakeSince = now();
}

void FrameBench::asleep()
{
    if (m_awakeSince) {
        m_busy += now() - *m_awakeSince;
        m_awakeSince.reset();
    }
}

void FrameBench::switchPhase(Phase p)
{
    // read only at a change: every frame calls here
    if (m_phaseStart && m_phaseStart->phase == p)
        return;
    endPhase();
    m_phaseStart = PhaseStart{p, cpuNow(), now()};
}

void FrameBench::endPhase()
{
    if (!m_phaseStart)
        return;
    const double cpu = cpuNow();
    const double wall = now();
    auto& total = m_record.cpu[int(m_phaseStart->phase)];
    const std::pair<double, double> before = total.value_or(std::pair{0.0, 0.0});
    total = std::pair{before.first + cpu - m_phaseStart->cpu,
                      before.second + wall - m_phaseStart->wall};
    m_phaseStart.reset();
}

// ---- paint passes and the redraw census ----

void FrameBench::paintPass(const QRegion& region, const std::function<void()>& paint)
{
    const double t0 = now();
    ++m_paints;
    if (m_switches.stacks && m_paints % kStackEvery == 0)
        Log::print(stackSample());
    paint();
    if (m_recording && m_switches.layers)
        countRedraws(region);
    noteLayout(now() - t0);
    if (m_recording) {
        double& area = m_record.area[int(phaseNow())];
        for (const QRect& r : region)
            area += double(r.width()) * r.height();
    }
}

void FrameBench::noteLayout(double seconds)
{
    if (!m_recording)
        return;
    m_frameLayout += seconds;
    auto& [n, t] = m_record.layouts[int(phaseNow())];
    ++n;
    t += seconds;
}

void FrameBench::countRedraws(const QRegion& painted)
{
    if (!m_host || !m_host->scene() || painted.isEmpty())
        return;
    const QTransform toView = m_host->viewportTransform();
    // the top-level items in stacking order, as the scene paints them
    QList<QGraphicsItem*> tops;
    for (QGraphicsItem* item : m_host->scene()->items(Qt::AscendingOrder))
        if (!item->parentItem())
            tops << item;
    for (const QGraphicsItem* item : std::as_const(tops))
        walk(item, painted, toView);
}

namespace {

bool below(const QGraphicsItem* a, const QGraphicsItem* b)
{
    return a->zValue() < b->zValue();
}

} // namespace

// The item, then its children in stacking order. An item counts once per
// census when the pass drew it: shown, not fully clear, with contents of its
// own inside the painted region. Nothing under an item that clips its
// children outside the region is drawn.
void FrameBench::walk(const QGraphicsItem* item, const QRegion& painted, const QTransform& toView)
{
    if (!item->isVisible() || item->effectiveOpacity() < 0.0001)
        return;
    // a cached item and what it carries paint only when the cache paints them
    if (const BlitCache* cache = BlitCache::of(item)) {
        int& seen = m_cachePaints[item];
        const bool paintedNow = cache->paints() != seen;
        seen = cache->paints();
        if (!paintedNow)
            return;
    }
    const bool contents = !(item->flags() & QGraphicsItem::ItemHasNoContents);
    const bool clips = item->flags() & QGraphicsItem::ItemClipsChildrenToShape;
    if (contents || clips) {
        const QRect box =
            toView.mapRect(item->sceneBoundingRect()).toAlignedRect().adjusted(-2, -2, 2, 2);
        const bool drawn = painted.intersects(box);
        if (contents && drawn)
            countRedraw(item);
        if (clips && !drawn)
            return;
    }
    QList<QGraphicsItem*> children = item->childItems();
    if (!std::is_sorted(children.cbegin(), children.cend(), below))
        std::stable_sort(children.begin(), children.end(), below);
    for (const QGraphicsItem* child : std::as_const(children))
        walk(child, painted, toView);
}

void FrameBench::countRedraw(const QGraphicsItem* item)
{
    const QRectF local = item->boundingRect();
    const auto type = [](const QGraphicsItem* i) -> const QMetaObject* {
        const QGraphicsObject* object = i ? i->toGraphicsObject() : nullptr;
        return object ? object->metaObject() : nullptr;
    };
    const RedrawKey key{.type = type(item),
                        .parent = type(item->parentItem()),
                        .width = int(local.width()),
                        .height = int(local.height()),
                        .cached = item->cacheMode() != QGraphicsItem::NoCache};
    auto it = m_redrawIndex.constFind(key);
    if (it == m_redrawIndex.cend()) {
        const QString line = className(item) + QStringLiteral(" delegate=") +
                             className(item->parentItem()).left(60) + u' ' +
                             QString::number(key.width) + u'x' + QString::number(key.height) +
                             QStringLiteral(" async=") +
                             (key.cached ? QStringLiteral("true") : QStringLiteral("false"));
        it = m_redrawIndex.insert(key, int(m_record.redraws.size()));
        m_record.redraws.emplace_back(line, 0);
    }
    ++m_record.redraws[*it].second;
}

// ---- the report ----

QStringList FrameBench::report(const Record& r, bool withSpikes, bool withPaint)
{
    QStringList out;
    if (withSpikes)
        for (const QString& s : r.spikes)
            out << QStringLiteral("[bench] spike ") + s;

    std::vector<std::pair<QString, int>> redraws = r.redraws;
    std::stable_sort(redraws.begin(), redraws.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < redraws.size() && i < size_t(kMaxRedrawLines); ++i)
        out << QStringLiteral("[bench] redraw %1× %2").arg(redraws[i].second).arg(redraws[i].first);

    for (int p = 0; p < phaseCount; ++p) {
        const char* name = phaseName(Phase(p));
        std::vector<Frame> frames;
        std::copy_if(r.frames.begin(), r.frames.end(), std::back_inserter(frames),
                     [p](const Frame& f) { return int(f.phase) == p; });
        if (frames.empty()) {
            out << Format::str("[bench] %s: no frames", name);
            continue;
        }
        int over8 = 0, over16 = 0, busy8 = 0;
        double worst = 0, busySum = 0, busyMax = 0;
        for (const Frame& f : frames) {
            over8 += f.dt > 0.0091;
            over16 += f.dt > 0.0175;
            busy8 += f.busy > 0.0083;
            worst = std::max(worst, f.dt);
            busySum += f.busy;
            busyMax = std::max(busyMax, f.busy);
        }
        const int n = int(frames.size());
        out << Format::str("[bench] %s: %d frames, >8.3ms %d (%.1f%%), >16.7ms %d, worst %.1f ms | "
                           "main/frame avg %.2f ms, max %.1f ms, >8.3ms %d",
                           name, n, over8, over8 * 100.0 / n, over16, worst * 1000,
                           busySum / n * 1000, busyMax * 1000, busy8);
    }

    for (int p = 0; p < phaseCount; ++p) {
        const auto& cpu = r.cpu[p];
        if (!cpu || !(cpu->second > 0))
            continue;
        const auto [n, t] = r.layouts[p];
        out << Format::str(
            "[bench] CPU %s: %.1f%% over %.1f s | hosting layout %.0f/s, %.2f ms each",
            phaseName(Phase(p)), cpu->first * 100 / cpu->second, cpu->second, n / cpu->second,
            n ? t * 1000 / n : 0.0);
    }

    // what a frame costs the whole process, and the frames later than the clock's own interval
    for (int p = 0; p < phaseCount; ++p) {
        const auto& cpu = r.cpu[p];
        int frames = 0, late = 0;
        for (const Frame& f : r.frames) {
            if (int(f.phase) != p)
                continue;
            ++frames;
            late += f.dt > r.interval * kLateSlack;
        }
        if (!cpu || !(cpu->second > 0) || frames == 0)
            continue;
        out << Format::str("[bench] %s per frame: %.2f ms CPU, %d frames over the %.1f ms interval",
                           phaseName(Phase(p)), cpu->first * 1000 / frames, late,
                           r.interval * 1000);
    }

    // what a frame paints, so that more repainting shows as a number
    for (int p = 0; withPaint && p < phaseCount; ++p) {
        const long frames = std::count_if(r.frames.begin(), r.frames.end(),
                                          [p](const Frame& f) { return int(f.phase) == p; });
        if (frames == 0)
            continue;
        out << Format::str("[bench] paint %s: %.2f passes a frame, %.0f px a frame",
                           phaseName(Phase(p)), double(r.layouts[p].first) / frames,
                           r.area[p] / frames);
    }
    return out;
}

void FrameBench::finish()
{
    endPhase();
    m_recording = false;
    for (const QString& line : report(m_record, m_switches.spikes, m_switches.layers))
        say(line);
    m_timer.reset();
    disconnect(m_ticks);
    for (const QMetaObject::Connection& c : m_observers)
        disconnect(c);
    m_observers.clear();
    if (m_filtering) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_filtering = false;
    }
    std::fflush(stdout);
    if (m_switches.stay)
        return;
    if (m_services.quit)
        m_services.quit();
    else
        QCoreApplication::exit(0);
}
