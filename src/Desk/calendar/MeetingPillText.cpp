#include "Desk/calendar/MeetingPillText.h"

#include "pills/MeetingPill.h"
#include "privacy/Sensitive.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace MeetingPillText {

namespace {

// Whole minutes to the start, rounded up, at least 1; a start too far off to
// count in an int reads as the largest count.
qint64 minutes(const QDateTime& start, const QDateTime& now)
{
    const double ahead = std::ceil(double(now.msecsTo(start)) / 60000);
    if (!(ahead >= 1))
        return 1;
    return qint64(std::min(ahead, double(std::numeric_limits<int>::max())));
}

} // namespace

QString line(const MeetingPill& pill, bool veiled, const QDateTime& now)
{
    const bool starting = pill.phase == DeskClock::Phase::starting;
    QStringList parts;
    parts << (starting ? QStringLiteral("starting in %1 min") : QStringLiteral("in %1 min"))
                 .arg(minutes(pill.start, now));
    if (pill.buyer)
        parts << Sensitive::name(pill.buyer, veiled);
    else if (pill.candidates >= 2)
        parts << QString::number(pill.candidates) + QStringLiteral(" possible buyers");
    if (starting && pill.hasLink)
        parts << QStringLiteral("tap to join");
    return parts.join(QStringLiteral(" · "));
}

} // namespace MeetingPillText
