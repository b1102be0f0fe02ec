#include "pills/StageCore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace StageCore {

namespace {

constexpr qint64 kMaxWaitMs = qint64(maxWait * 1000);
constexpr double kMinTick = 30;  // s
constexpr double kMaxTick = 900; // s

double seconds(const QDateTime& from, const QDateTime& to)
{
    return from.msecsTo(to) / 1000.0;
}

QDateTime plus(const QDateTime& t, double s)
{
    return t.addMSecs(std::llround(s * 1000));
}

double slack(const StageItem& item, const QDateTime& now)
{
    if (!item.deadline)
        return std::numeric_limits<double>::infinity();
    return seconds(now, *item.deadline) - item.handling;
}

// QString::compare orders UTF-16 code units, which puts a character above
// U+FFFF before U+E000…U+FFFF; scalar values do not.
struct Keyed
{
    int cls;
    double slack;
    QList<uint> id;
    const StageItem* item;
};

bool before(const Keyed& a, const Keyed& b)
{
    if (a.cls != b.cls)
        return a.cls > b.cls;
    if (a.slack != b.slack)
        return a.slack < b.slack;
    return std::lexicographical_compare(a.id.begin(), a.id.end(), b.id.begin(), b.id.end());
}

struct RankOf
{
    int operator()(const ReplyDTO&) const { return 2; }
    int operator()(const MeetingPill& m) const
    {
        return m.phase == DeskClock::Phase::starting ? 3 : 1;
    }
    int operator()(const LeadDTO&) const { return 2; }
    int operator()(const PowerPill& p) const
    {
        return p.symbol == QLatin1String("bolt.slash.fill") ? 3 : 1;
    }
    int operator()(const SitePill&) const { return 1; }
    int operator()(const LanePill& l) const
    {
        return l.symbol == QLatin1String("hand.raised.fill") ? 2 : 1;
    }
    int operator()(const NotePill& n) const { return n.rank; }
    int operator()(const LensPill&) const { return 3; }
};

} // namespace

QList<StageItem> order(const QList<StageItem>& items, const QDateTime& now)
{
    std::vector<Keyed> kept;
    kept.reserve(size_t(items.size()));
    for (const StageItem& item : items) {
        if (item.deadline && !(*item.deadline > now))
            continue;
        kept.push_back({toRaw(item.cls), slack(item, now), item.id.toUcs4(), &item});
    }
    std::stable_sort(kept.begin(), kept.end(), before);
    QList<StageItem> out;
    out.reserve(qsizetype(kept.size()));
    for (const Keyed& k : kept)
        out.append(*k.item);
    return out;
}

QList<StageItem> ripening(const QList<StageItem>& items, const QDateTime& now,
                          const QSet<QString>& ripened)
{
    QList<StageItem> out;
    for (const StageItem& item : items)
        if (item.ripeAt && !(*item.ripeAt > now) && !ripened.contains(item.id))
            out.append(item);
    return out;
}

std::optional<double> lip(const StageItem& item, const QDateTime& now)
{
    if (!item.deadline || !item.window || *item.window <= 0)
        return std::nullopt;
    return std::clamp(seconds(now, *item.deadline) / *item.window, 0.0, 1.0);
}

double lipTick(double window, double widthPt)
{
    return std::min(std::max(window / std::max(2 * widthPt, 1.0), kMinTick), kMaxTick);
}

std::optional<QDateTime> nextWake(const QList<StageItem>& items, const QDateTime& now,
                                  const QSet<QString>& ripened, double widthPt)
{
    std::optional<QDateTime> best;
    const auto consider = [&](const QDateTime& t) {
        if (!best || t < *best)
            best = t;
    };
    for (const StageItem& item : items) {
        if (item.deadline && *item.deadline > now)
            consider(*item.deadline);
        if (item.ripeAt && *item.ripeAt > now && !ripened.contains(item.id))
            consider(*item.ripeAt);
    }
    const QList<StageItem> ordered = order(items, now);
    if (!ordered.isEmpty()) {
        const StageItem& first = ordered.first();
        if (first.deadline && first.window && *first.window > 0)
            consider(plus(now, lipTick(*first.window, widthPt)));
    }
    return best;
}

int rank(const PillContent& content)
{
    return std::visit(RankOf{}, content);
}

bool stillWaits(const QDateTime& at, const QDateTime& now)
{
    return at.msecsTo(now) <= kMaxWaitMs;
}

std::optional<qsizetype> nextQueued(const QList<Waiting>& waiting, const QDateTime& now)
{
    std::optional<qsizetype> best;
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        const Waiting& w = waiting[i];
        if (!stillWaits(w.at, now))
            continue;
        if (!best) {
            best = i;
            continue;
        }
        const Waiting& b = waiting[*best];
        if (w.rank > b.rank || (w.rank == b.rank && w.at < b.at))
            best = i;
    }
    return best;
}

} // namespace StageCore
