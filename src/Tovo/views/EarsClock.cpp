#include "Tovo/views/EarsClock.h"

#include "Tovo/live/FuseRules.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace EarsClock {
namespace {

constexpr double kStaleMark = PulsePresenter::staleAfter + 1; // s, the first stale moment

QDateTime after(const QDateTime& t, double seconds)
{
    return t.addMSecs(std::llround(seconds * 1000));
}

QString count(const std::optional<qint64>& n)
{
    return QString::number(n.value_or(-1));
}

QString truth(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QList<QDateTime> dates(const PulseEars& ears, const QDateTime& now,
                       const std::optional<QDateTime>& pulseAt)
{
    QList<QDateTime> marks;
    if (ears.fuse) {
        const Fuse& fuse = *ears.fuse;
        const double step = fuse.left < FuseRules::ripe ? FuseRules::ripeStep : FuseRules::ringStep;
        const double r = std::fmod(fuse.left, step);
        QDateTime t = after(now, r < 1 ? step : r);
        for (int i = 0; i < maxRingSteps && t < fuse.endsAt; ++i) {
            marks.append(t);
            t = after(t, step);
        }
        marks.append(fuse.endsAt);
    }
    if (pulseAt)
        marks.append(after(*pulseAt, kStaleMark));
    std::sort(marks.begin(), marks.end());
    QList<QDateTime> out{now};
    for (const QDateTime& mark : marks)
        if (mark > now)
            out.append(mark);
    return out;
}

QString key(const PulseEars& ears)
{
    return QStringList{count(ears.overdue), count(ears.waiting), truth(ears.fuse.has_value()),
                       truth(ears.stale), truth(ears.terracotta)}
        .join(QChar(0x00B7));
}

} // namespace EarsClock
