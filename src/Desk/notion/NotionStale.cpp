#include "Desk/notion/NotionStale.h"

namespace NotionStale {

bool reads(const std::optional<QDateTime>& lastRead, const std::optional<QDateTime>& lastTry,
           const QDateTime& now)
{
    // milliseconds, so that exactly 300 s is not yet stale and exactly 60 s is not too early
    if (lastRead && lastRead->msecsTo(now) <= 300'000)
        return false;
    if (lastTry && lastTry->msecsTo(now) < 60'000)
        return false;
    return true;
}

} // namespace NotionStale
