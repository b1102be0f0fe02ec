#include "Desk/TimerRules.h"

#include "base/TextFold.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace TimerRules {

QList<DeskTimer> running(const QList<DeskTimer>& timers, const QDateTime& now)
{
    QList<DeskTimer> out;
    for (const DeskTimer& t : timers)
        if (t.pausedLeft || t.end > now)
            out.append(t);
    std::stable_sort(out.begin(), out.end(), [](const DeskTimer& a, const DeskTimer& b) {
        if (a.pausedLeft.has_value() != b.pausedLeft.has_value())
            return !a.pausedLeft.has_value();
        return a.end < b.end;
    });
    return out;
}

QList<DeskTimer> ended(const QList<DeskTimer>& timers, const QDateTime& now)
{
    QList<DeskTimer> out;
    for (const DeskTimer& t : timers)
        if (!t.pausedLeft && t.end <= now.addMSecs(500))
            out.append(t);
    return out;
}

double ringFill(const DeskTimer& timer, const QDateTime& now)
{
    const double length = timer.start.msecsTo(timer.end) / 1000.0;
    if (!(length > 0))
        return 0;
    const double left = timer.pausedLeft ? *timer.pausedLeft : now.msecsTo(timer.end) / 1000.0;
    return std::clamp(left / length, 0.0, 1.0);
}

double left(const DeskTimer& timer, const QDateTime& now)
{
    if (timer.pausedLeft)
        return std::max(*timer.pausedLeft, 0.0);
    return std::max(now.msecsTo(timer.end) / 1000.0, 0.0);
}

QString length(double seconds)
{
    if (seconds < 60)
        return QString::number(std::lround(seconds)) + QStringLiteral(" s");
    const long m = std::lround(seconds / 60);
    if (m <= 59)
        return QString::number(m) + QStringLiteral(" min");
    const long h = m / 60;
    const long r = m % 60;
    if (r > 0)
        return QString::asprintf("%ld h %02ld", h, r);
    return QString::number(h) + QStringLiteral(" h");
}

QString leftText(double seconds)
{
    const long s = static_cast<long>(std::ceil(std::max(seconds, 0.0)));
    if (s >= 3600)
        return QString::asprintf("%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return QString::asprintf("%ld:%02ld", s / 60, s % 60);
}

QString countdown(const DeskTimer& timer, const QDateTime& now)
{
    if (timer.pausedLeft)
        return leftText(std::max(*timer.pausedLeft, 1.0));
    return leftText(left(timer, now));
}

QString doneLine(const DeskTimer& timer, const QDateTime& now)
{
    QStringList parts{length(timer.start.msecsTo(timer.end) / 1000.0)};
    if (!timer.label.isEmpty())
        parts << timer.label;
    const double late = timer.end.msecsTo(now) / 1000.0;
    if (late > 60)
        parts << QStringLiteral("ended ") + length(late) + QStringLiteral(" ago");
    return parts.join(QStringLiteral(" · "));
}

std::optional<int> minutes(const QString& text)
{
    const QString t = TextFold::trimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    // leading zeros are fine; a value past a day is refused whatever its size
    int value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return std::nullopt;
        if (value <= 1440)
            value = value * 10 + (t[i].unicode() - u'0');
    }
    if (negative || value < 1 || value > 1440)
        return std::nullopt;
    return value;
}

DeskTimer paused(const DeskTimer& timer, const QDateTime& now)
{
    if (timer.pausedLeft)
        return timer;
    DeskTimer t = timer;
    t.pausedLeft = left(timer, now);
    return t;
}

DeskTimer resumed(const DeskTimer& timer, const QDateTime& now)
{
    if (!timer.pausedLeft)
        return timer;
    DeskTimer t = timer;
    const qint64 leftMs = std::llround(*timer.pausedLeft * 1000);
    const qint64 lengthMs = timer.start.msecsTo(timer.end);
    t.end = now.addMSecs(leftMs);
    // the start moves with the end, so the length (and the ring) stays
    t.start = t.end.addMSecs(-lengthMs);
    t.pausedLeft.reset();
    return t;
}

DeskTimer extended(const DeskTimer& timer, int minutes, const QDateTime& now)
{
    DeskTimer t = timer;
    const qint64 add = qint64(minutes) * 60 * 1000;
    if (t.pausedLeft) {
        t.end = t.end.addMSecs(add);
        *t.pausedLeft += minutes * 60.0;
    } else {
        t.end = std::max(now, t.end).addMSecs(add);
    }
    return t;
}

} // namespace TimerRules
