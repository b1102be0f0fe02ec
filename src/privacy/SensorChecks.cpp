#include "privacy/SensorChecks.h"

#include "privacy/CaptureSensors.h"
#include "privacy/SensorWatch.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace ReposSelfTest {
namespace {

QString written(QList<quint32> ids)
{
    std::sort(ids.begin(), ids.end());
    QStringList parts;
    for (const quint32 id : ids)
        parts << QString::number(id);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

// 100 changes in the first second, on the pacing the sensors use: how many
// syncs ran, and whether one is still pending at the end.
std::pair<int, bool> storm()
{
    double last = -100;
    std::optional<double> pending;
    int syncs = 0;
    for (int step = 0; step <= 1000; ++step) {
        const double clock = step / 100.0;
        if (clock < 1 && !pending)
            pending = clock + CaptureSensors::syncDelay(clock - last);
        if (pending && *pending <= clock) {
            last = clock;
            pending.reset();
            ++syncs;
        }
    }
    return {syncs, pending.has_value()};
}

} // namespace

void sensors(const SelfTest::Reporter& report)
{
    const QSet<quint32> watched{1, 2, 3};
    const auto changed = SensorWatch::plan<quint32>(watched, {2, 3, 4});
    report(QStringLiteral("sensors: a list change adds what appeared and removes what is gone — "
                          "nothing else"),
           changed.add == QList<quint32>{4} && changed.remove == QList<quint32>{1},
           QStringLiteral("add ") + written(changed.add) + QStringLiteral(" remove ") +
               written(changed.remove));

    const auto same = SensorWatch::plan<quint32>(watched, {3, 1, 2});
    report(QStringLiteral("sensors: the same list again touches no listener (before: all of "
                          "them, every time)"),
           same.add.isEmpty() && same.remove.isEmpty(), {});

    const auto [syncs, left] = storm();
    report(QStringLiteral("sensors: 100 list changes in one second are at most 3 syncs, and the "
                          "last one still comes"),
           syncs >= 1 && syncs <= 3 && !left, QString::number(syncs) + QStringLiteral(" syncs"));

    // long after the last sync and right after it: later than the notice,
    // through the main queue, and within half a second
    bool soon = true;
    for (const double since : {100.0, 0.0}) {
        const double delay = CaptureSensors::syncDelay(since);
        soon = soon && delay > 0 && delay <= 0.5;
    }
    report(QStringLiteral("sensors: a lone change is followed within a second, never inside "
                          "CoreAudio's callback"),
           soon, {});
}

} // namespace ReposSelfTest
