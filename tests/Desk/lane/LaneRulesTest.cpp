// The session rules of the AI lane beyond what the self-test states, the
// hook file's strict decoding, and the missions' words.
#include "Desk/lane/LaneRules.h"

#include "Desk/lane/HookFile.h"
#include "Desk/lane/MissionRules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QDateTime kLaneRulesNow = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);

HookFile event(const char* name, qint64 age = 0, std::optional<QString> term = "iTerm.app",
               std::optional<QString> message = std::nullopt,
               std::optional<QString> tool = std::nullopt, const char* id = "s1")
{
    return HookFile{.term = std::move(term),
                    .at = double(kLaneRulesNow.toSecsSinceEpoch() - age),
                    .event = {.session_id = QString::fromLatin1(id),
                              .cwd = QStringLiteral("/home/x/orchard"),
                              .hook_event_name = QString::fromLatin1(name),
                              .message = std::move(message),
                              .tool_name = std::move(tool)}};
}

LaneSession session(LaneSession::State state, const QDateTime& last,
                    std::optional<QString> term = "iTerm.app")
{
    return LaneSession{.id = QStringLiteral("s1"),
                       .folder = QStringLiteral("orchard"),
                       .state = state,
                       .term = std::move(term),
                       .since = last,
                       .lastTool = std::nullopt,
                       .last = last};
}

LaneRules::Sessions one(const LaneSession& s)
{
    return {{s.id, s}};
}

} // namespace

void PrintTo(const LaneSession& s, std::ostream* os)
{
    *os << "LaneSession(" << s.id.toStdString() << ", " << s.folder.toStdString() << ", state "
        << s.state.index() << ", " << LaneRules::text(s).toStdString() << ")";
}

TEST(LaneRules, EventsMoveTheSession)
{
    const QString safari = QStringLiteral("com.apple.Safari");
    struct Case
    {
        const char* name;
        LaneRules::Sessions before;
        HookFile file;
        std::optional<QString> front;
        QString text;                // LaneRules::text of s1 after, empty when gone
        std::optional<QString> line; // the pill's line, none when no pill
    };
    const LaneSession working = session(LaneSession::Working{}, kLaneRulesNow.addSecs(-5));
    const Case cases[] = {
        {"start_is_idle_without_pill", {}, event("SessionStart"), safari, "idle", {}},
        {"tool_use_is_working_with_its_tool",
         {},
         event("PostToolUse", 0, "iTerm.app", {}, QStringLiteral("Bash")),
         safari,
         "working · Bash",
         {}},
        {"tool_use_without_tool_clears_it",
         one([&] {
             LaneSession s = working;
             s.lastTool = QStringLiteral("Read");
             return s;
         }()),
         event("PostToolUse"),
         safari,
         "working",
         {}},
        {"prompt_clears_the_tool",
         one([&] {
             LaneSession s = working;
             s.lastTool = QStringLiteral("Bash");
             return s;
         }()),
         event("UserPromptSubmit"),
         safari,
         "working",
         {}},
        {"empty_message",
         {},
         event("Notification", 0, "iTerm.app", QString()),
         safari,
         "Claude needs you",
         QStringLiteral("Waiting in the terminal")},
        {"blank_message",
         {},
         event("Notification", 0, "iTerm.app", QStringLiteral(" \n\t ")),
         safari,
         "Claude needs you",
         QStringLiteral("Waiting in the terminal")},
        {"no_message",
         {},
         event("Notification"),
         safari,
         "Claude needs you",
         QStringLiteral("Waiting in the terminal")},
        {"stop_exactly_60_s_old_still_pills",
         {},
         event("Stop", 60),
         safari,
         "finished",
         QStringLiteral("Ready in the terminal")},
        {"stop_61_s_old_sets_done_only", {}, event("Stop", 61), safari, "finished", {}},
        {"notification_61_s_old_no_pill",
         {},
         event("Notification", 61, "iTerm.app", QStringLiteral("Allow?")),
         safari,
         "Allow?",
         {}},
        {"future_event_is_fresh",
         {},
         event("Stop", -30),
         std::nullopt,
         "finished",
         QStringLiteral("Ready in the terminal")},
        {"terminal_outside_the_table_is_never_front",
         {},
         event("Stop", 0, QStringLiteral("xterm")),
         QStringLiteral("xterm"),
         "finished",
         QStringLiteral("Ready in the terminal")},
        {"terminal_outside_the_table_asks_with_a_pill",
         {},
         event("Notification", 0, QStringLiteral("Konsole"), QStringLiteral("Allow?")),
         std::nullopt,
         "Allow?",
         QStringLiteral("Allow?")},
        {"unknown_event_creates_an_idle_session", {}, event("PreCompact"), safari, "idle", {}},
        {"unknown_event_changes_nothing_else",
         one(working),
         event("PreCompact"),
         safari,
         "working",
         {}},
        {"control_characters_never_reach_the_screen",
         {},
         event("Notification", 0, "iTerm.app", QStringLiteral("Allow\x1b[31m\nrm?\x07")),
         safari,
         "Allow[31m rm?",
         QStringLiteral("Allow[31m rm?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaneRules::Applied out = LaneRules::apply(c.file, c.before, kLaneRulesNow, c.front);
        ASSERT_TRUE(out.sessions.contains(QStringLiteral("s1")));
        EXPECT_EQ(LaneRules::text(out.sessions.value(QStringLiteral("s1"))), c.text);
        EXPECT_EQ(out.pill ? std::optional(out.pill->line) : std::nullopt, c.line);
    }
}

TEST(LaneRules, SessionFields)
{
    // a known session keeps its newest time and its terminal
    const LaneSession known = session(LaneSession::Working{}, kLaneRulesNow.addSecs(-10));
    const LaneRules::Applied older =
        LaneRules::apply(event("Stop", 100, QString()), one(known), kLaneRulesNow, std::nullopt);
    const LaneSession after = older.sessions.value(QStringLiteral("s1"));
    EXPECT_EQ(after.last, kLaneRulesNow.addSecs(-10));
    EXPECT_EQ(after.since, kLaneRulesNow.addSecs(-100));
    EXPECT_TRUE(std::holds_alternative<LaneSession::Done>(after.state));
    EXPECT_EQ(after.term, QStringLiteral("iTerm.app"));

    // a new terminal replaces the known one; no folder names it "Claude Code"
    HookFile moved = event("UserPromptSubmit", 0, QStringLiteral("WezTerm"));
    moved.event.cwd.reset();
    const LaneSession renamed =
        LaneRules::apply(moved, one(known), kLaneRulesNow, std::nullopt).sessions.value("s1");
    EXPECT_EQ(renamed.term, QStringLiteral("WezTerm"));
    EXPECT_EQ(renamed.folder, QStringLiteral("Claude Code"));
    EXPECT_EQ(renamed.last, kLaneRulesNow);

    // a long message is cut at 200 characters, both in the state and the pill
    const QString longAsk(500, QLatin1Char('a'));
    const LaneRules::Applied asked = LaneRules::apply(
        event("Notification", 0, "iTerm.app", longAsk), {}, kLaneRulesNow, std::nullopt);
    EXPECT_EQ(LaneRules::text(asked.sessions.value("s1")).size(), LaneRules::shownLength);
    ASSERT_TRUE(asked.pill);
    EXPECT_EQ(asked.pill->line.size(), LaneRules::shownLength);
    EXPECT_EQ(asked.pill->title, QStringLiteral("Claude needs you · orchard"));
    EXPECT_EQ(asked.pill->term, QStringLiteral("iTerm.app"));
}

TEST(LaneRules, EndAndSeenAndPrune)
{
    const LaneSession done = session(LaneSession::Done{}, kLaneRulesNow.addSecs(-30));
    const LaneRules::Sessions held = one(done);

    const LaneRules::Applied unknownEnd = LaneRules::apply(
        event("SessionEnd", 0, "iTerm.app", {}, {}, "other"), held, kLaneRulesNow, std::nullopt);
    EXPECT_EQ(unknownEnd.sessions, held);
    EXPECT_FALSE(unknownEnd.pill);

    // a terminal outside the table keeps its mark whatever comes forward
    const LaneRules::Sessions outside = one(session(LaneSession::Done{}, kLaneRulesNow, "xterm"));
    EXPECT_EQ(LaneRules::seen(outside, QStringLiteral("xterm")), outside);
    EXPECT_EQ(LaneRules::seen(outside, std::nullopt), outside);
    // another application leaves the mark; a session needing the user stays
    EXPECT_EQ(LaneRules::seen(held, QStringLiteral("com.apple.Safari")), held);
    const LaneRules::Sessions asking =
        one(session(LaneSession::NeedsYou{QStringLiteral("Allow?")}, kLaneRulesNow));
    EXPECT_EQ(LaneRules::seen(asking, QStringLiteral("com.googlecode.iterm2")), asking);

    const LaneRules::Sessions quiet = one(session(LaneSession::NeedsYou{QStringLiteral("Allow?")},
                                                  kLaneRulesNow.addSecs(-(6 * 3600 - 60))));
    EXPECT_EQ(LaneRules::prune(quiet, kLaneRulesNow), quiet);
    const LaneRules::Sessions silent =
        one(session(LaneSession::Working{}, kLaneRulesNow.addSecs(-6 * 3600)));
    EXPECT_TRUE(LaneRules::prune(silent, kLaneRulesNow).isEmpty());
}

TEST(HookFile, DecodesStrictly)
{
    struct Case
    {
        const char* name;
        const char* json;
        bool decodes;
    };
    const Case cases[] = {
        {"whole",
         R"({"term":"vscode","at":1791450000,"event":{"session_id":"a",)"
         R"("hook_event_name":"Stop","cwd":"/x","message":"m","tool_name":"t"}})",
         true},
        {"only_required", R"({"event":{"session_id":"a","hook_event_name":"Stop"}})", true},
        {"null_optional",
         R"({"term":null,"at":null,"event":{"session_id":"a",)"
         R"("hook_event_name":"Stop","cwd":null}})",
         true},
        {"fractional_at", R"({"at":1791450000.5,"event":{"session_id":"a","hook_event_name":"S"}})",
         true},
        {"at_as_text", R"({"at":"1791450000","event":{"session_id":"a","hook_event_name":"S"}})",
         false},
        {"term_as_number", R"({"term":3,"event":{"session_id":"a","hook_event_name":"S"}})", false},
        {"no_event", R"({"term":"","at":1})", false},
        {"event_not_object", R"({"event":[]})", false},
        {"no_session_id", R"({"event":{"hook_event_name":"Stop"}})", false},
        {"no_event_name", R"({"event":{"session_id":"a"}})", false},
        {"cwd_as_object", R"({"event":{"session_id":"a","hook_event_name":"S","cwd":{}}})", false},
        {"session_id_as_number", R"({"event":{"session_id":1,"hook_event_name":"S"}})", false},
        {"a_quote_in_the_terminal",
         R"({"term":"a"b","event":{"session_id":"a",)"
         R"("hook_event_name":"S"}})",
         false},
        {"not_an_object", R"([1,2])", false},
        {"cut_short", R"({"term":"","at":17914)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HookFile::decode(QByteArray(c.json)).has_value(), c.decodes);
    }
    const std::optional<HookFile> whole = HookFile::decode(QByteArray(cases[0].json));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->term, QStringLiteral("vscode"));
    EXPECT_EQ(whole->at, 1791450000.0);
    EXPECT_EQ(whole->event.tool_name, QStringLiteral("t"));
    EXPECT_EQ(whole->event.cwd, QStringLiteral("/x"));
}

TEST(MissionRules, Timeout)
{
    const auto at = [](qint64 seconds) {
        return std::optional(kLaneRulesNow.addSecs(seconds).toString(Qt::ISODate));
    };
    struct Case
    {
        const char* name;
        std::optional<QString> timeoutAt;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"ninety_seconds", at(90), QStringLiteral("times out in 1 min")},
        {"twelve_and_a_half_minutes", at(750), QStringLiteral("times out in 12 min")},
        {"fifty_nine_seconds", at(59), QStringLiteral("past its timeout")},
        {"past", at(-3600), QStringLiteral("past its timeout")},
        {"with_fraction", QStringLiteral("2026-10-08T09:05:00.250Z"),
         QStringLiteral("times out in 5 min")},
        {"with_offset", QStringLiteral("2026-10-08T11:10:00+02:00"),
         QStringLiteral("times out in 10 min")},
        {"unreadable", QStringLiteral("soon"), std::nullopt},
        {"date_only", QStringLiteral("2026-10-08"), std::nullopt},
        {"no_zone", QStringLiteral("2026-10-08T09:05:00"), std::nullopt},
        {"none", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MissionRules::timeout(c.timeoutAt, kLaneRulesNow), c.want);
    }
}

TEST(MissionRules, TitlesAndStatusWords)
{
    LaneMissionsDTO::Recent m{QStringLiteral("m1"), QStringLiteral("  Call Nadia \n"), {}, {}};
    EXPECT_EQ(MissionRules::title(m, false), QStringLiteral("Call Nadia"));
    m.title = QStringLiteral(" \n ");
    EXPECT_EQ(MissionRules::title(m, false), QStringLiteral("Mission"));
    m.title.reset();
    EXPECT_EQ(MissionRules::title(m, false), QStringLiteral("Mission"));
    EXPECT_EQ(MissionRules::status(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(MissionRules::status(QStringLiteral("terminee")), QStringLiteral("done"));
    EXPECT_EQ(MissionRules::status(QStringLiteral("en_attente")), QStringLiteral("queued"));
    EXPECT_EQ(MissionRules::status(QStringLiteral("paused")), QStringLiteral("paused"));
}
