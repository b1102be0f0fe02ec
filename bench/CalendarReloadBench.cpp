#include "Desk/calendar/CalendarModel.h"
#include "base/Defaults.h"
#include "platform/files/CalendarStore.h"
#include "platform/kernel/StrictTimer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Arms nothing: the reload is measured, not the wake.
class IdleTimer final : public StrictTimer
{
public:
    void arm(const QDateTime&) override {}
    void cancel() override {}
    bool available() const override { return true; }
};

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_calendar_reload";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

QByteArray stamp(const QDateTime& t)
{
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toUtf8();
}

QByteArray event(int i, const QDateTime& start, bool weekly, const QByteArray& notes)
{
    QByteArray text = "BEGIN:VEVENT\r\nUID:item-" + QByteArray::number(i) + "\r\nSUMMARY:Meeting " +
                      QByteArray::number(i) + "\r\nDTSTART:" + stamp(start) +
                      "\r\nDTEND:" + stamp(start.addSecs(1800)) + "\r\n";
    if (weekly)
        text += "RRULE:FREQ=WEEKLY\r\n";
    return text + "LOCATION:Room 4\r\nDESCRIPTION:" + notes + "Join https://zoom.us/j/" +
           QByteArray::number(i) +
           "\r\nATTENDEE;CN=Tarek Pseudo:mailto:tarek@example.com\r\n"
           "END:VEVENT\r\n";
}

// A whole file around its events.
QByteArray calendar(const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n" + events +
           "END:VCALENDAR\r\n";
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// 500 files over two calendars: 450 single events across a month around
// today and 50 weekly items that began a year ago.
void writeStore(const QString& root, const QDateTime& now)
{
    for (int i = 0; i < 500; ++i) {
        const QString folder = root + (i % 2 ? QStringLiteral("/me@example.com/work")
                                             : QStringLiteral("/me@example.com/home"));
        QDir().mkpath(folder);
        const bool weekly = i < 50;
        const QDateTime start =
            weekly ? now.addDays(-365).addSecs(i * 600) : now.addSecs(qint64(i - 250) * 5400);
        write(folder + QStringLiteral("/item-%1.ics").arg(i),
              calendar(event(i, start, weekly, {})));
    }
}

// One export of 30,000 events over four years around today, one in twenty
// weekly, each with half a kilobyte of notes: about 21 MB.
void writeExport(const QString& root, const QDateTime& now)
{
    const QString folder = root + QStringLiteral("/me@example.com/export");
    QDir().mkpath(folder);
    const QByteArray notes = QByteArray(480, 'x') + "\\n";
    QByteArray text;
    for (int i = 0; i < 30'000; ++i)
        text += event(i, now.addSecs((qint64(i) - 15'000) * 4200), i % 20 == 0, notes);
    write(folder + QStringLiteral("/export.ics"), calendar(text));
}

// 50,000 files of one event each in one calendar, as synchronisation tools
// keep them, spread over four years around today.
constexpr int kManyFiles = 50'000;

QString manyFolder(const QString& root)
{
    return root + QStringLiteral("/me@example.com/synced");
}

void writeMany(const QString& root, const QDateTime& now)
{
    const QString folder = manyFolder(root);
    QDir().mkpath(folder);
    const qint64 step = qint64(4 * 365) * 86'400 / kManyFiles;
    for (int i = 0; i < kManyFiles; ++i)
        write(folder + QStringLiteral("/item-%1.ics").arg(i),
              calendar(event(i, now.addSecs((qint64(i) - kManyFiles / 2) * step), false, {})));
}

// A 10 ms timer on the interface thread while it lives: the longest gap
// between its ticks is the longest the thread was held.
class Held
{
public:
    Held()
    {
        m_clock.start();
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(10);
        QObject::connect(&m_beat, &QTimer::timeout, [this] {
            const qint64 at = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, at - m_last);
            m_last = at;
        });
        m_beat.start();
    }

    // ms, up to now
    double longest() const
    {
        return double(std::max(m_longest, m_clock.nsecsElapsed() - m_last)) / 1e6;
    }
    double seconds() const { return double(m_clock.nsecsElapsed()) / 1e9; }

private:
    QElapsedTimer m_clock;
    QTimer m_beat;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// The model over a folder store, as the program makes it, but still.
struct Reloads
{
    explicit Reloads(const QString& root, const QDateTime& now)
        : settings(Defaults::inMemory({{QStringLiteral("desk.calendar.on"), true}}))
        , model({.openStore = [root] { return CalendarStore::openFolder(root); },
                 .queue = WorkQueue::main(),
                 .timer = timer,
                 .settings = *settings,
                 .now = [now] { return now; }})
    {}

    // One reload to the list's landing: the longest the interface thread was held.
    double run()
    {
        const Held held;
        model.enabled() ? model.reload() : model.start();
        while (model.loading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return held.longest();
    }

    // Rewrites one file in place, with an event an hour from now, and waits
    // for the store's watch to bring it into the list: the longest the
    // interface thread was held meanwhile, or a negative figure when it never came.
    double afterChange(const QString& path, const QDateTime& now, int round)
    {
        const QByteArray title = "Moved " + QByteArray::number(round);
        const auto shows = [&] {
            for (const DeskEvent& e : model.events())
                if (e.title == QString::fromUtf8(title))
                    return true;
            return false;
        };
        const Held held;
        QByteArray text = calendar(event(round, now.addSecs(3600), false, {}));
        text.replace("SUMMARY:Meeting " + QByteArray::number(round), "SUMMARY:" + title);
        write(path, text);
        while (!(shows() && !model.loading()) && held.seconds() < 600)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return shows() ? held.longest() : -1;
    }

    IdleTimer timer;
    std::unique_ptr<Defaults> settings;
    CalendarModel model;
};

void report(benchmark::State& state, const Reloads& r, double blocked)
{
    state.counters["events"] = double(r.model.events().size());
    state.counters["blocked_ms"] = blocked; // the longest gap of the 10 ms timer
}

// Reloads of one store, unchanged since the first.
void warm(benchmark::State& state, void (*write)(const QString&, const QDateTime&))
{
    app();
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/calendars");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    write(root, now);
    Reloads r(root, now);
    r.run();
    double blocked = 0;
    for (auto _ : state)
        blocked = std::max(blocked, r.run());
    report(state, r, blocked);
}

} // namespace

// One reload of the calendar model over 500 small files. The goal: under
// 50 ms for this store.
static void BM_CalendarReload(benchmark::State& state)
{
    warm(state, writeStore);
}
BENCHMARK(BM_CalendarReload)->Unit(benchmark::kMillisecond);

// The 30,000-event export read afresh by a new store each time: parsed,
// then expanded, on the worker.
static void BM_CalendarReloadExportCold(benchmark::State& state)
{
    app();
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/calendars");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    writeExport(root, now);
    double blocked = 0;
    std::unique_ptr<Reloads> r;
    for (auto _ : state) {
        state.PauseTiming();
        r = std::make_unique<Reloads>(root, now);
        state.ResumeTiming();
        blocked = std::max(blocked, r->run());
    }
    report(state, *r, blocked);
}
BENCHMARK(BM_CalendarReloadExportCold)->Unit(benchmark::kMillisecond);

// The same export unchanged: the window expanded from the parsed file kept
// since the first reload. The goal: under 10 ms, the thread never held 50 ms.
static void BM_CalendarReloadExportWarm(benchmark::State& state)
{
    warm(state, writeExport);
}
BENCHMARK(BM_CalendarReloadExportWarm)->Unit(benchmark::kMillisecond);

// 50,000 one-event files in one folder: the launch's read, then one file
// rewritten in place and brought in by the watch. The goal: the interface
// thread never held 50 ms, at launch or after the change.
static void BM_CalendarManyFiles(benchmark::State& state)
{
    app();
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/calendars");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    writeMany(root, now);
    Reloads r(root, now);
    const double launch = r.run();
    double changed = 0;
    int round = 0;
    for (auto _ : state) {
        const QString path =
            manyFolder(root) + QStringLiteral("/item-%1.ics").arg(round * 997 % kManyFiles);
        const double held = r.afterChange(path, now, round++);
        if (held < 0) {
            state.SkipWithError("the changed file never showed");
            return;
        }
        changed = std::max(changed, held);
    }
    state.counters["events"] = double(r.model.events().size());
    state.counters["launch_blocked_ms"] = launch;
    state.counters["change_blocked_ms"] = changed;
}
BENCHMARK(BM_CalendarManyFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
