#include "deck/DeckRules.h"

namespace DeckRules {
namespace {

bool morningTovo(const Inputs& in)
{
    return in.tovoOn && in.tovoAlarm && !in.veiled && !in.tovoShownToday && in.hour >= 7 &&
           in.hour <= 11;
}

DeckCard automatic(const Inputs& in)
{
    if (in.call)
        return DeckCard::call;
    if (in.meetingSoon)
        return DeckCard::today;
    if (morningTovo(in))
        return DeckCard::tovo;
    if (in.playing)
        return DeckCard::music;
    if (in.timerRunning)
        return DeckCard::timer;
    if (in.hasTrack)
        return DeckCard::music;
    if (in.tovoOn && !in.veiled)
        return DeckCard::tovo;
    return DeckCard::today;
}

} // namespace

DeckCard atOpen(const Inputs& in, std::optional<DeckCard> chosen,
                const std::optional<QDateTime>& chosenAt,
                const std::optional<QDateTime>& momentSince)
{
    if (!chosen || !chosenAt)
        return automatic(in);
    const DeckCard pick = *chosen;
    if (pick == DeckCard::tovo && in.veiled)
        return automatic(in);
    if (pick == DeckCard::call)
        return in.call ? DeckCard::call : automatic(in);
    if (!in.call && !in.meetingStarting)
        return pick;
    const DeckCard moment = in.call ? DeckCard::call : DeckCard::today;
    if (moment == pick)
        return pick;
    // the moment began after the pick: it shows itself once
    if (!momentSince || *chosenAt < *momentSince)
        return moment;
    return pick;
}

DeckCard underMoment(const Inputs& in, std::optional<DeckCard> chosen)
{
    if (chosen == DeckCard::music || chosen == DeckCard::today || chosen == DeckCard::all)
        return *chosen;
    if (chosen == DeckCard::tovo && !in.veiled)
        return DeckCard::tovo;
    if (in.meetingSoon)
        return DeckCard::today;
    if (morningTovo(in))
        return DeckCard::tovo;
    if (in.hasTrack || in.playing)
        return DeckCard::music;
    if (in.tovoOn && !in.veiled)
        return DeckCard::tovo;
    return DeckCard::today;
}

} // namespace DeckRules
