// The Calendar window's agenda split, the meeting pill's line and the title
// an agenda item shows: pure rules on fixed clocks.
#include "Desk/DeskEvent.h"
#include "Desk/DeskText.h"
#include "Desk/calendar/AgendaSplit.h"
#include "Desk/calendar/MeetingPillText.h"
#include "TestPrint.h"
#include "pills/MeetingPill.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QTimeZone kZone(QByteArrayLiteral("Europe/Paris"));

// 2026-10-08 (a Thursday) at that local time; day 9 is tomorrow.
QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 10, day), QTime(hour, minute), kZone);
}

DeskEvent item(const char* title, const QDateTime& start, const QDateTime& end, bool notion = false)
{
    DeskEvent e{.id = QString::fromLatin1(title) + (notion ? "@notion" : "@cal"),
                .title = QString::fromLatin1(title),
                .start = start,
                .end = end};
    if (notion)
        e.notion = QUrl(QStringLiteral("https://www.notion.so/p"));
    return e;
}

QStringList ids(const QList<DeskEvent>& events)
{
    QStringList out;
    for (const DeskEvent& e : events)
        out << e.id;
    return out;
}

TEST(AgendaSplit, TodayHoldsWhatIsLeftAndTomorrowStartsAtMidnight)
{
    const QDateTime now = local(8, 14);
    const QList<DeskEvent> calendar = {
        item("ended", local(8, 9), local(8, 10)),
        item("running", local(8, 13, 30), local(8, 14, 30)),
        item("crosses", local(8, 23), local(9, 1)),
        item("midnight", local(9, 0), local(9, 1)),
        item("tomorrow", local(9, 10), local(9, 11)),
    };
    const AgendaSplit::Days days = AgendaSplit::split(calendar, {}, now, kZone);
    EXPECT_EQ(ids(days.today), (QStringList{"running@cal", "crosses@cal"}));
    EXPECT_EQ(ids(days.tomorrow), (QStringList{"midnight@cal", "tomorrow@cal"}));
}

TEST(AgendaSplit, EqualStartsGoByTitleAndTheCalendarBeforeNotion)
{
    const QDateTime ten = local(8, 10);
    const QList<DeskEvent> calendar = {item("B", ten, ten.addSecs(1800)),
                                       item("A", ten, ten.addSecs(1800)),
                                       item("Same", ten.addSecs(3600), ten.addSecs(5400))};
    const QList<DeskEvent> notion = {item("Same", ten.addSecs(3600), ten.addSecs(5400), true),
                                     item("Early", local(8, 9, 30), ten, true)};
    const AgendaSplit::Days days = AgendaSplit::split(calendar, notion, local(8, 9), kZone);
    EXPECT_EQ(ids(days.today),
              (QStringList{"Early@notion", "A@cal", "B@cal", "Same@cal", "Same@notion"}));
    EXPECT_TRUE(days.tomorrow.isEmpty());
}

TEST(AgendaSplit, TomorrowIsTheNextCalendarDayAcrossAClockChange)
{
    // 25 October 2026 has 25 hours in Paris: tomorrow still starts at its midnight
    const QDateTime now = QDateTime(QDate(2026, 10, 25), QTime(1, 0), kZone);
    const QDateTime midnight = QDateTime(QDate(2026, 10, 26), QTime(0, 0), kZone);
    const QList<DeskEvent> calendar = {item("late", midnight.addSecs(-60), midnight),
                                       item("next", midnight, midnight.addSecs(60))};
    const AgendaSplit::Days days = AgendaSplit::split(calendar, {}, now, kZone);
    EXPECT_EQ(ids(days.today), QStringList{"late@cal"});
    EXPECT_EQ(ids(days.tomorrow), QStringList{"next@cal"});
}

TEST(MeetingPillText, CountsMinutesUpAndNamesWhatIsKnown)
{
    const QDateTime now(QDate(2026, 10, 8), QTime(9, 0), QTimeZone::utc());
    using P = DeskClock::Phase;
    struct Case
    {
        const char* name;
        qint64 ahead; // s to the start
        P phase;
        std::optional<QString> buyer;
        int candidates;
        bool link;
        bool veiled;
        const char* want;
    };
    const Case cases[] = {
        {"nine_min_ten_s_is_ten", 550, P::upcoming, {}, 0, false, false, "in 10 min"},
        {"thirty_s_is_one", 30, P::upcoming, {}, 0, false, false, "in 1 min"},
        {"just_started_is_one", -5, P::starting, {}, 0, false, false, "starting in 1 min"},
        {"starting_link_three_candidates",
         120,
         P::starting,
         {},
         3,
         true,
         false,
         "starting in 2 min · 3 possible buyers · tap to join"},
        {"one_candidate_no_buyer", 600, P::upcoming, {}, 1, false, false, "in 10 min"},
        {"starting_without_link", 110, P::starting, {}, 0, false, false, "starting in 2 min"},
        {"upcoming_with_link", 600, P::upcoming, {}, 0, true, false, "in 10 min"},
        {"buyer_shown", 600, P::upcoming, QStringLiteral("Nadia Kerr"), 0, false, false,
         "in 10 min · Nadia Kerr"},
        {"buyer_wins_over_candidates", 600, P::upcoming, QStringLiteral("Nadia Kerr"), 4, false,
         false, "in 10 min · Nadia Kerr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeetingPill pill{.start = now.addSecs(c.ahead),
                               .phase = c.phase,
                               .buyer = c.buyer,
                               .candidates = c.candidates,
                               .hasLink = c.link};
        EXPECT_EQ(MeetingPillText::line(pill, c.veiled, now), QString::fromUtf8(c.want));
    }
}

TEST(MeetingPillText, AStartTooFarToCountStaysAWholeNumber)
{
    const QDateTime now(QDate(2026, 10, 8), QTime(9, 0), QTimeZone::utc());
    const MeetingPill pill{.start = now.addYears(9000)};
    EXPECT_EQ(MeetingPillText::line(pill, false, now), QStringLiteral("in 2147483647 min"));
}

TEST(DeskText, TitlesWithTheVeilDown)
{
    const QDateTime t(QDate(2026, 10, 8), QTime(9, 0), QTimeZone::utc());
    DeskEvent e = item("", t, t);
    EXPECT_EQ(DeskText::title(e, false), QStringLiteral("(no title)"));
    e.title = QStringLiteral("   ");
    EXPECT_EQ(DeskText::title(e, false), QStringLiteral("   "));
    e.title = QStringLiteral("Notary");
    EXPECT_EQ(DeskText::title(e, false), QStringLiteral("Notary"));
}

} // namespace
