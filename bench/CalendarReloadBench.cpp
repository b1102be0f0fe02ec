#include "Desk/calendar/CalendarModel.h"
#include "base/Defaults.h"
#include "platform/CalendarStore.h"
#include "platform/StrictTimer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Arms nothing: the reload is measured, not the wake.
class IdleTimer final : public StrictTimer
{
public:
    void arm(const QDateTime&) override {}
    void cancel() override {}
    bool available() const override { return true; }
};

// 500 files over two calendars: 450 single events across a month around
// today and 50 weekly items that began a year ago.
void writeStore(const QString& root, const QDateTime& now)
{
    const auto stamp = [](const QDateTime& t) {
        return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toUtf8();
    };
    for (int i = 0; i < 500; ++i) {
        const QString folder = root + (i % 2 ? QStringLiteral("/me@example.com/work")
                                             : QStringLiteral("/me@example.com/home"));
        QDir().mkpath(folder);
        const bool weekly = i < 50;
        const QDateTime start =
            weekly ? now.addDays(-365).addSecs(i * 600) : now.addSecs(qint64(i - 250) * 5400);
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n"
                          "BEGIN:VEVENT\r\nUID:item-" +
                          QByteArray::number(i) + "\r\nSUMMARY:Meeting " + QByteArray::number(i) +
                          "\r\nDTSTART:" + stamp(start) +
                          "\r\nDTEND:" + stamp(start.addSecs(1800)) + "\r\n";
        if (weekly)
            text += "RRULE:FREQ=WEEKLY\r\n";
        text += "LOCATION:Room 4\r\nDESCRIPTION:Join https://zoom.us/j/" + QByteArray::number(i) +
                "\r\nATTENDEE;CN=Tarek Pseudo:mailto:tarek@example.com\r\n"
                "END:VEVENT\r\nEND:VCALENDAR\r\n";
        QFile f(folder + QStringLiteral("/item-%1.ics").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
}

} // namespace

// One reload of the calendar model over the folder store. The goal: under
// 50 ms for this store.
static void BM_CalendarReload(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_calendar_reload";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/calendars");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    writeStore(root, now);
    IdleTimer timer;
    const std::unique_ptr<Defaults> settings =
        Defaults::inMemory({{QStringLiteral("desk.calendar.on"), true}});
    CalendarModel model({.openStore = [root] { return CalendarStore::openFolder(root); },
                         .queue = WorkQueue::main(),
                         .timer = timer,
                         .settings = *settings,
                         .now = [now] { return now; }});
    model.start();
    for (auto _ : state) {
        model.reload();
        benchmark::DoNotOptimize(model.events());
    }
    state.counters["events"] = double(model.events().size());
}
BENCHMARK(BM_CalendarReload)->Unit(benchmark::kMillisecond);
