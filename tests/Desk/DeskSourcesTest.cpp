#include "Desk/DeskSources.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);

struct Ev
{
    const char* id;
    double in; // s from kNow to the start
    const char* title = "Site visit";
    bool allDay = false;
    bool notion = false;
    bool link = false;
};

DeskEvent event(const Ev& e)
{
    DeskEvent d;
    d.id = QString::fromUtf8(e.id);
    d.title = QString::fromUtf8(e.title);
    d.start = kNow.addMSecs(qint64(e.in * 1000));
    d.end = d.start.addSecs(1800);
    d.allDay = e.allDay;
    if (e.notion)
        d.notion = QStringLiteral("https://notion.example/page");
    if (e.link)
        d.link = MeetingLink{QStringLiteral("https://meet.example/abc"), QStringLiteral("Meet")};
    return d;
}

TEST(MeetingSource, TheNextCalendarMeetingWithinTheHour)
{
    struct Case
    {
        const char* name;
        QList<Ev> events;
        const char* wantId; // "" for no item
        const char* wantLine = "";
    };
    const Case cases[] = {
        {"all_day", {{.id = "a", .in = 600, .allDay = true}}, ""},
        {"notion_item", {{.id = "n", .in = 600, .notion = true}}, ""},
        {"already_started", {{.id = "s", .in = -60}, {.id = "now", .in = 0}}, ""},
        {"3601_s_ahead", {{.id = "far", .in = 3601}}, ""},
        {"exactly_3600_s_ahead", {{.id = "hour", .in = 3600}}, "meet:hour", "in 60 min"},
        {"30_s_ahead_is_1_min", {{.id = "soon", .in = 30}}, "meet:soon", "in 1 min"},
        {"59_min_50_s_is_59_min", {{.id = "late", .in = 3590}}, "meet:late", "in 59 min"},
        {"the_earliest_wins",
         {{.id = "second", .in = 1200}, {.id = "first", .in = 900}},
         "meet:first",
         "in 15 min"},
        {"equal_starts_take_the_first_listed",
         {{.id = "b", .in = 900}, {.id = "a", .in = 900}},
         "meet:b",
         "in 15 min"},
        {"skips_what_does_not_count",
         {{.id = "n", .in = 60, .notion = true}, {.id = "c", .in = 120}},
         "meet:c",
         "in 2 min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<DeskEvent> events;
        for (const Ev& e : c.events)
            events.append(event(e));
        const QList<StageItem> items = StageSources::meeting(events, false, kNow);
        if (!*c.wantId) {
            EXPECT_TRUE(items.isEmpty());
            continue;
        }
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first().id, QString::fromUtf8(c.wantId));
        EXPECT_EQ(items.first().line, QString::fromUtf8(c.wantLine));
    }
}

TEST(MeetingSource, AnItemCarriesItsTitleSymbolAndTimes)
{
    struct Case
    {
        const char* name;
        Ev event;
        bool veiled;
        const char* title;
        const char* symbol;
    };
    const Case cases[] = {
        {"plain", {.id = "e", .in = 600}, false, "Site visit", "calendar"},
        {"veiled", {.id = "e", .in = 600}, true, "Meeting", "calendar"},
        {"no_title", {.id = "e", .in = 600, .title = ""}, false, "(no title)", "calendar"},
        {"no_title_veiled", {.id = "e", .in = 600, .title = ""}, true, "Meeting", "calendar"},
        {"with_a_link", {.id = "e", .in = 600, .link = true}, false, "Site visit", "video.fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeskEvent e = event(c.event);
        const QList<StageItem> items = StageSources::meeting({e}, c.veiled, kNow);
        ASSERT_EQ(items.size(), 1);
        const StageItem& i = items.first();
        EXPECT_EQ(i.title, QString::fromUtf8(c.title));
        EXPECT_EQ(i.symbol, QString::fromUtf8(c.symbol));
        EXPECT_EQ(i.cls, StageClass::personal);
        EXPECT_EQ(i.tint, NotePill::Tint::plain);
        EXPECT_EQ(i.deadline, e.start);
        EXPECT_EQ(i.window, 3600);
        EXPECT_EQ(i.ripeAt, std::nullopt);
        EXPECT_EQ(i.pill, std::nullopt);
        EXPECT_EQ(i.action, NotePill::Action::of(NotePill::Action::Kind::openCalendar));
    }
}

TEST(LaneSource, OneItemPerSessionThatNeedsTheUser)
{
    QMap<QString, LaneSession> sessions;
    sessions.insert("s3", {"s3", "shop", LaneSession::NeedsYou{"Allow edit of main.c?"}});
    sessions.insert("s1", {"s1", "notch", LaneSession::NeedsYou{QString()}});
    sessions.insert("s2", {"s2", "site", LaneSession::Working{}});
    sessions.insert("s4", {"s4", "old", LaneSession::Done{}});
    sessions.insert("s5", {"s5", "rest", LaneSession::Idle{}});

    const QList<StageItem> items = StageSources::lane(sessions);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, "ai:s1");
    EXPECT_EQ(items[0].title, "Claude needs you · notch");
    EXPECT_EQ(items[0].line, "Waiting in the terminal");
    EXPECT_EQ(items[1].id, "ai:s3");
    EXPECT_EQ(items[1].line, "Allow edit of main.c?");
    for (const StageItem& i : items) {
        EXPECT_EQ(i.cls, StageClass::personal);
        EXPECT_EQ(i.symbol, "hand.raised.fill");
        EXPECT_EQ(i.tint, NotePill::Tint::amber);
        EXPECT_EQ(i.deadline, std::nullopt);
        EXPECT_EQ(i.action, NotePill::Action::of(NotePill::Action::Kind::openAI));
    }
}

} // namespace
