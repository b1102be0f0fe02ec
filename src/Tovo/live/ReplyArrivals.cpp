#include "Tovo/live/ReplyArrivals.h"

#include "Tovo/live/FuseRules.h"

namespace ReplyArrivals {

QList<ReplyDTO> newPills(const std::optional<QSet<QString>>& previous, const QList<ReplyDTO>& rows,
                         const QDateTime& now)
{
    QList<ReplyDTO> pills;
    for (const ReplyDTO& row : rows) {
        if (row.done.value_or(false))
            continue;
        if (previous) {
            if (!previous->contains(row.id))
                pills.append(row);
            continue;
        }
        const std::optional<Fuse> fuse = FuseRules::fuse(row.windowEndsAt, now);
        if (fuse && fuse->left < FuseRules::ripe)
            pills.append(row);
    }
    return pills;
}

} // namespace ReplyArrivals
