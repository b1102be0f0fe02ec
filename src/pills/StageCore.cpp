#include "pills/StageCore.h"

namespace StageCore {

namespace {

constexpr qint64 kMaxWaitMs = 60'000;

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

int rank(const PillContent& content)
{
    return std::visit(RankOf{}, content);
}

std::optional<qsizetype> nextQueued(const QList<Waiting>& waiting, const QDateTime& now)
{
    std::optional<qsizetype> best;
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        const Waiting& w = waiting[i];
        // a future time counts as fresh
        if (w.at.msecsTo(now) > kMaxWaitMs)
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
