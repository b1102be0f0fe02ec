#include "deck/DeckModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The world the model reads, set by each test.
struct World
{
    bool veiled = false;
    std::optional<DeskEvent> chip;
    bool call = false;
    std::optional<QDateTime> callSince;
    QList<DeskTimer> timers;
    PulseBlock pulse = PulseHidden{};
    bool tovoOn = true;
    bool muted = false;
    OmbryMode mode = OmbryMode::full;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'791'450'000, QTimeZone::utc());
    QTimeZone zone = QTimeZone::utc();
};

class DeckModelTest : public testing::Test
{
protected:
    DeckModelTest()
        : model(DeckSources{
              .veiled = [this] { return w.veiled; },
              .chip = [this](const QDateTime&) { return w.chip; },
              .call = [this] { return w.call; },
              .callSince = [this] { return w.callSince; },
              .timers = [this] { return w.timers; },
              .pulse = [this](bool, const QDateTime&) { return w.pulse; },
              .tovoOn = [this] { return w.tovoOn; },
              .muted = [this] { return w.muted; },
              .mode = [this] { return w.mode; },
              .now = [this] { return w.now; },
              .zone = [this] { return w.zone; },
          })
    {}

    void atHour(int hour)
    {
        w.now = QDateTime(QDate(2026, 10, 8), QTime(hour, 0), QTimeZone::utc());
    }
    DeskTimer runningTimer() const
    {
        return {.id = "t", .start = w.now.addSecs(-60), .end = w.now.addSecs(540)};
    }
    static PulseBlock rows(bool alarm)
    {
        return PulseRows{.lines = {PulseLine{.label = "Overdue", .value = "3", .alarm = alarm}}};
    }

    World w;
    DeckModel model;
};

TEST_F(DeckModelTest, SimpleModeShowsCallTimerOrMusicOnly)
{
    atHour(9);
    w.pulse = rows(true);
    model.opened(true, true); // a full-mode open first: a snapshot and a Tovo day
    model.choose(DeckCard::today);
    const DeckRules::Inputs inputs = model.lastInputs();
    const auto chosenAt = model.chosenAt();
    const auto day = model.tovoDay();

    w.mode = OmbryMode::simple;
    w.veiled = true;
    model.opened(true, false);
    EXPECT_EQ(model.card(), DeckCard::music);
    w.timers = {runningTimer()};
    model.opened(true, true);
    EXPECT_EQ(model.card(), DeckCard::timer);
    w.muted = true; // a muted stage counts as a call
    model.opened(true, true);
    EXPECT_EQ(model.card(), DeckCard::call);
    w.muted = false;
    w.timers = {};
    w.call = true;
    model.simpleCard();
    EXPECT_EQ(model.card(), DeckCard::call);

    EXPECT_EQ(model.lastInputs(), inputs);
    EXPECT_EQ(model.chosen(), DeckCard::today);
    EXPECT_EQ(model.chosenAt(), chosenAt);
    EXPECT_EQ(model.tovoDay(), day);
}

TEST_F(DeckModelTest, TovoSwitchOffNeverPublishesTovo)
{
    w.tovoOn = false;
    atHour(9);
    w.pulse = rows(true);
    model.opened(false, false);
    EXPECT_EQ(model.card(), DeckCard::today);
    EXPECT_EQ(model.tovoDay(), std::nullopt);
    model.choose(DeckCard::tovo);
    model.opened(false, false);
    EXPECT_EQ(model.card(), DeckCard::today);
    model.cards();
    EXPECT_EQ(model.card(), DeckCard::today);
    EXPECT_EQ(model.tovoDay(), std::nullopt);
}

TEST_F(DeckModelTest, TovoDayMarkedOnlyWhenTheDeckChoseTovoItself)
{
    atHour(9);
    w.pulse = rows(true);
    model.opened(true, true); // the morning card beats the music
    EXPECT_EQ(model.card(), DeckCard::tovo);
    EXPECT_EQ(model.tovoDay(), QStringLiteral("2026-10-8"));
    model.opened(true, true); // the same day: the morning rule is spent
    EXPECT_EQ(model.card(), DeckCard::music);
    EXPECT_TRUE(model.lastInputs().tovoShownToday);

    // the next morning, the user's own pick of Tovo does not mark the day
    w.now = w.now.addDays(1);
    model.choose(DeckCard::tovo);
    model.opened(true, true);
    EXPECT_EQ(model.card(), DeckCard::tovo);
    EXPECT_EQ(model.tovoDay(), QStringLiteral("2026-10-8"));
}

TEST_F(DeckModelTest, SnapshotReadsEverySource)
{
    atHour(10);
    w.veiled = true;
    w.chip = DeskEvent{.id = "m", .start = w.now.addSecs(60), .end = w.now.addSecs(1860)};
    w.call = true;
    w.callSince = w.now.addSecs(-30);
    w.timers = {runningTimer()};
    w.pulse = rows(true);
    model.choose(DeckCard::music);
    model.opened(true, false);
    const DeckRules::Inputs want{.hasTrack = true,
                                 .meetingSoon = true,
                                 .meetingStarting = true,
                                 .timerRunning = true,
                                 .call = true,
                                 .tovoOn = true,
                                 .tovoAlarm = true,
                                 .veiled = true,
                                 .hour = 10};
    EXPECT_EQ(model.lastInputs(), want);
    // the pick was made at now, after the call began: kept
    EXPECT_EQ(model.card(), DeckCard::music);
    // a call whose start is unknown overrides the pick at every open
    w.callSince.reset();
    model.opened(true, false);
    EXPECT_EQ(model.card(), DeckCard::call);
    model.opened(true, false);
    EXPECT_EQ(model.card(), DeckCard::call);
}

TEST_F(DeckModelTest, CardsBeforeAnyOpenGivesToday)
{
    EXPECT_EQ(model.card(), DeckCard::music);
    EXPECT_EQ(model.lastInputs(), DeckRules::Inputs{});
    model.cards();
    EXPECT_EQ(model.card(), DeckCard::today);
}

TEST_F(DeckModelTest, CardChangedOnlyOnRealChange)
{
    QSignalSpy spy(&model, &DeckModel::cardChanged);
    model.choose(DeckCard::music); // already music
    EXPECT_EQ(spy.count(), 0);
    model.choose(DeckCard::all);
    model.choose(DeckCard::all);
    EXPECT_EQ(spy.count(), 1);
    model.opened(false, false); // the pick holds
    EXPECT_EQ(spy.count(), 1);
}

TEST(DeckDayKey, ChangesAtLocalMidnightOfTheGivenZone)
{
    // 05:30 ahead of UTC, with no summer time; not the test machine's zone
    const QTimeZone kolkata("Asia/Kolkata");
    ASSERT_TRUE(kolkata.isValid());
    const QDateTime before(QDate(2026, 3, 6), QTime(18, 29, 59), QTimeZone::utc());
    const QDateTime after(QDate(2026, 3, 6), QTime(18, 30, 0), QTimeZone::utc());
    EXPECT_EQ(DeckModel::dayKey(before, kolkata), QStringLiteral("2026-3-6"));
    EXPECT_EQ(DeckModel::dayKey(after, kolkata), QStringLiteral("2026-3-7"));
    EXPECT_EQ(DeckModel::dayKey(after, QTimeZone::utc()), QStringLiteral("2026-3-6"));
    EXPECT_EQ(DeckModel::dayKey(QDateTime(), kolkata), QStringLiteral("0-0-0"));
}

TEST_F(DeckModelTest, TovoDayFollowsTheUsersMidnight)
{
    w.zone = QTimeZone("Asia/Kolkata");
    // 09:00 in Kolkata twice, on either side of its midnight
    w.now = QDateTime(QDate(2026, 3, 7), QTime(3, 30), QTimeZone::utc());
    w.pulse = rows(true);
    model.opened(false, false);
    EXPECT_EQ(model.tovoDay(), QStringLiteral("2026-3-7"));
    EXPECT_EQ(model.lastInputs().hour, 9);
    w.now = w.now.addDays(1);
    model.opened(true, true);
    EXPECT_FALSE(model.lastInputs().tovoShownToday);
    EXPECT_EQ(model.card(), DeckCard::tovo);
}

} // namespace
