#include "privacy/RiriradRules.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace RiriradRules {

bool isCut(const QDateTime& acLost, const std::optional<QDateTime>& netDown)
{
    if (!netDown)
        return false;
    const qint64 ms = acLost.msecsTo(*netDown);
    return ms >= -5000 && ms <= 45000;
}

QString duration(double seconds)
{
    const long long m = std::max(1LL, std::llround(seconds / 60));
    if (m < 60)
        return QStringLiteral("%1 min").arg(m);
    const QString hours = QStringLiteral("%1 h").arg(m / 60);
    return m % 60 == 0 ? hours : hours + QStringLiteral(" %1 min").arg(m % 60);
}

PowerPill back(double seconds)
{
    if (seconds <= 90)
        return {.title = QStringLiteral("Generator took over"),
                .line = QStringLiteral("%1 s without power").arg(std::llround(seconds)),
                .symbol = QStringLiteral("bolt.badge.checkmark")};
    return {.title = QStringLiteral("Power is back"),
            .line = duration(seconds) + QStringLiteral(" without power"),
            .symbol = QStringLiteral("bolt.fill")};
}

PowerPill onset(const QDateTime& at, const QTimeZone& zone)
{
    // Always 24-hour time, whatever the machine's locale.
    const QString time = QLocale(QStringLiteral("en_GB"))
                             .toString(at.toTimeZone(zone).time(), QStringLiteral("HH:mm"));
    return {.title = QStringLiteral("Power cut"),
            .line = QStringLiteral("since ") + time + QStringLiteral(" · on battery"),
            .symbol = QStringLiteral("bolt.slash.fill")};
}

} // namespace RiriradRules
