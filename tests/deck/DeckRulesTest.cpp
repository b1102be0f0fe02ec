#include "deck/DeckRules.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(DeckCard card, std::ostream* os)
{
    *os << toRaw(card).toStdString();
}

namespace {

using DeckRules::Inputs;

const QDateTime kDeckRulesNow = QDateTime::fromSecsSinceEpoch(1'791'450'000, QTimeZone::utc());

struct OpenCase
{
    const char* name;
    Inputs in;
    std::optional<DeckCard> chosen;
    std::optional<double> chosenAgo; // s before now
    std::optional<double> momentAgo; // s before now; none: no known start
    DeckCard want;
};

std::optional<QDateTime> ago(std::optional<double> s)
{
    if (!s)
        return std::nullopt;
    return kDeckRulesNow.addMSecs(qint64(-*s * 1000));
}

// clang-format off
const OpenCase kOpen[] = {
    {"morning_starts_at_7", {.tovoOn = true, .tovoAlarm = true, .hour = 7}, {}, {}, {}, DeckCard::tovo},
    {"morning_ends_at_11", {.playing = true, .tovoOn = true, .tovoAlarm = true, .hour = 11}, {}, {}, {}, DeckCard::tovo},
    {"hour_6_is_not_morning", {.playing = true, .tovoOn = true, .tovoAlarm = true, .hour = 6}, {}, {}, {}, DeckCard::music},
    {"hour_12_is_not_morning", {.playing = true, .tovoOn = true, .tovoAlarm = true, .hour = 12}, {}, {}, {}, DeckCard::music},
    {"morning_shown_once_falls_to_fallback", {.tovoOn = true, .tovoAlarm = true, .hour = 9, .tovoShownToday = true}, {}, {}, {}, DeckCard::tovo},
    {"morning_shown_with_music_gives_music", {.playing = true, .tovoOn = true, .tovoAlarm = true, .hour = 9, .tovoShownToday = true}, {}, {}, {}, DeckCard::music},
    {"timer_pick_kept_without_timer", {}, DeckCard::timer, 0, {}, DeckCard::timer},
    {"timer_pick_kept_an_hour_on", {.playing = true}, DeckCard::timer, 3600, {}, DeckCard::timer},
    {"call_without_start_beats_old_pick", {.call = true}, DeckCard::music, 3600, {}, DeckCard::call},
    {"call_without_start_beats_new_pick", {.call = true}, DeckCard::today, 0, {}, DeckCard::call},
    {"call_without_start_beats_all_pick", {.call = true}, DeckCard::all, 0, {}, DeckCard::call},
    {"pick_at_moment_start_is_kept", {.call = true}, DeckCard::music, 60, 60, DeckCard::music},
    {"call_pick_with_call_is_call", {.call = true}, DeckCard::call, 3600, 60, DeckCard::call},
    {"call_pick_without_call_falls_to_meeting", {.playing = true, .meetingSoon = true}, DeckCard::call, 0, {}, DeckCard::today},
    {"pick_time_alone_is_no_pick", {.playing = true}, {}, 0, {}, DeckCard::music},
    {"pick_without_time_is_no_pick", {.playing = true}, DeckCard::today, {}, {}, DeckCard::music},
    {"starting_meeting_equal_pick_kept", {.meetingSoon = true, .meetingStarting = true}, DeckCard::today, 3600, 30, DeckCard::today},
    {"tovo_pick_with_veil_down_kept", {.playing = true}, DeckCard::tovo, 3600, {}, DeckCard::tovo},
};
// clang-format on

TEST(DeckRules, AtOpen)
{
    for (const OpenCase& c : kOpen) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeckRules::atOpen(c.in, c.chosen, ago(c.chosenAgo), ago(c.momentAgo)), c.want);
    }
}

struct MomentCase
{
    const char* name;
    Inputs in;
    std::optional<DeckCard> chosen;
    DeckCard want;
};

// clang-format off
const MomentCase kMoment[] = {
    {"no_pick_call_and_timer_give_today", {.timerRunning = true, .call = true}, {}, DeckCard::today},
    {"paused_track_gives_music", {.hasTrack = true, .timerRunning = true, .call = true}, {}, DeckCard::music},
    {"timer_pick_with_meeting_gives_today", {.hasTrack = true, .meetingSoon = true}, DeckCard::timer, DeckCard::today},
    {"call_pick_never_gives_call", {.playing = true, .call = true}, DeckCard::call, DeckCard::music},
    {"all_pick_kept", {.meetingSoon = true, .call = true}, DeckCard::all, DeckCard::all},
    {"music_pick_kept_over_meeting", {.meetingSoon = true}, DeckCard::music, DeckCard::music},
    {"tovo_pick_kept_with_veil_down", {.meetingSoon = true}, DeckCard::tovo, DeckCard::tovo},
    {"tovo_pick_under_veil_follows_rules", {.hasTrack = true, .tovoOn = true, .veiled = true}, DeckCard::tovo, DeckCard::music},
    {"morning_tovo_before_music", {.playing = true, .tovoOn = true, .tovoAlarm = true, .hour = 8}, {}, DeckCard::tovo},
    {"tovo_fallback", {.tovoOn = true}, {}, DeckCard::tovo},
    {"tovo_under_veil_gives_today", {.tovoOn = true, .veiled = true}, {}, DeckCard::today},
};
// clang-format on

TEST(DeckRules, UnderMoment)
{
    for (const MomentCase& c : kMoment) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeckRules::underMoment(c.in, c.chosen), c.want);
    }
}

TEST(DeckCard, RawValues)
{
    for (const DeckCard card : allDeckCards)
        EXPECT_EQ(deckCardFromRaw(toRaw(card)), card);
    EXPECT_EQ(deckCardFromRaw(QStringLiteral("Music")), std::nullopt);
    EXPECT_EQ(deckCardFromRaw(QStringLiteral("shelf")), std::nullopt);
    EXPECT_EQ(deckCardFromRaw(QString()), std::nullopt);
}

} // namespace
