#include "Tovo/live/FuseRules.h"

#include "Tovo/connection/InternetDate.h"

#include <algorithm>

namespace FuseRules {

std::optional<Fuse> fuse(const std::optional<QString>& windowEndsAt, const QDateTime& now)
{
    if (!windowEndsAt)
        return std::nullopt;
    const std::optional<QDateTime> end = InternetDate::read(*windowEndsAt);
    if (!end)
        return std::nullopt;
    const double left = now.msecsTo(*end) / 1000.0;
    if (left <= 0)
        return std::nullopt;
    return Fuse{.endsAt = *end, .fraction = std::min(left / window, 1.0), .left = left};
}

std::optional<std::pair<ReplyDTO, Fuse>> mostUrgent(const QList<ReplyDTO>& replies,
                                                    const QDateTime& now)
{
    std::optional<std::pair<ReplyDTO, Fuse>> best;
    for (const ReplyDTO& reply : replies) {
        if (reply.done.value_or(false))
            continue;
        const std::optional<Fuse> f = fuse(reply.windowEndsAt, now);
        if (f && (!best || f->left < best->second.left))
            best = std::pair{reply, *f};
    }
    return best;
}

QString leftText(const Fuse& fuse)
{
    const qint64 m = qint64(fuse.left / 60);
    if (m < 60)
        return QString::number(std::max<qint64>(m, 1)) + QStringLiteral(" min left");
    return QString::number(m / 60) + QStringLiteral(" h ") + QString::number(m % 60) +
           QStringLiteral(" min left");
}

} // namespace FuseRules
