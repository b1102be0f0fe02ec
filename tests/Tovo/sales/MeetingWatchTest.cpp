// The meeting watch over a scripted server, the calendar on a fake store and
// a clock the test moves: the index it keeps, the matches, the veil, the
// pills and the briefs.
#include "Tovo/sales/MeetingWatch.h"

#include "Desk/calendar/CalendarModel.h"
#include "TestPrint.h"
#include "Tovo/HubRig.h"
#include "base/Defaults.h"
#include "fakes/FakeCalendarStore.h"
#include "fakes/FakeStrictTimer.h"
#include "fakes/FakeWorkQueue.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeRules.h"
#include "support/Until.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone kZone(QByteArrayLiteral("Europe/Istanbul"));
const QString kIndex = QStringLiteral("GET /api/_notch/index");
const QString kWhoName = QStringLiteral("GET /api/_notch/who?q=Tarek%20Pseudo&kind=name");
const QString kWhoUnit = QStringLiteral("GET /api/_notch/who?q=F26-C3&kind=dov");
const QString kChoice = QStringLiteral("desk.meeting.choice");

const char* const kIndexBody = R"({"units":[{"id":"u1","name":"F26-C3"}],
  "clients":[{"id":"c1","name":"Tarek Pseudo"},{"id":"c2","name":"Walid Dunmore"},
             {"id":"c3","name":"Walid Oste"}],
  "sales":[{"id":"s1","clientId":"c1","unitId":"u1"}]})";
const char* const kWhoC1 = R"({"q":"Tarek Pseudo","kind":"name","match":"client",
  "client":{"id":"c1","name":"Tarek Pseudo"}})";

QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2026, 10, 8), QTime(hour, minute), kZone).toUTC();
}

CalendarStore::Event event(const char* id, const char* title, const QDateTime& start,
                           const QDateTime& end, bool allDay = false)
{
    return {.eventID = QString::fromUtf8(id),
            .calendarID = QStringLiteral("acc/work"),
            .title = QString::fromUtf8(title),
            .start = start,
            .end = end,
            .allDay = allDay};
}

// The buyer meeting of every test: 09:00 to 10:00, naming c1.
CalendarStore::Event buyerMeeting()
{
    return event("e1", "Visite — Tarek Pseudo", at(9, 0), at(10, 0));
}

QString occurrence(const char* id, const QDateTime& start)
{
    return DeskEvent::occurrenceID(QString::fromUtf8(id), start);
}

std::string matchWritten(const BuyerMatch& m)
{
    if (const BuyerMatch::One* one = m.asOne())
        return "one:" + one->clientId.toStdString() + "/" + one->name.toStdString() + "/" +
               one->on.toStdString();
    if (const BuyerMatch::Many* many = m.asMany())
        return "many:" + std::to_string(many->candidates.size());
    return "nobody";
}

std::string matchWritten(const std::optional<MeetingBrief>& b)
{
    if (!b)
        return "none";
    if (const auto* note = std::get_if<MeetingBrief::Note>(&b->value))
        return "note:" + note->text.toStdString();
    if (const auto* answer = std::get_if<MeetingBrief::Answer>(&b->value))
        return "answer:" +
               answer->who.client.value_or(WhoDTO::Named{}).id.value_or("?").toStdString();
    return "loading";
}

// The watch over a signed-in hub whose server lists "index" and "who".
struct MeetingWatchRig
{
    HubRig server;
    std::shared_ptr<FakeCalendarStore::State> state = std::make_shared<FakeCalendarStore::State>();
    QDateTime clock = at(8, 0);
    FakeWorkQueue queue;
    FakeStrictTimer timer;
    std::unique_ptr<Defaults> settings =
        Defaults::inMemory({{QStringLiteral("desk.calendar.on"), true}});
    CalendarModel calendar{{.openStore = FakeCalendarStore::opener(state),
                            .queue = queue,
                            .timer = timer,
                            .settings = *settings,
                            .now = [this] { return clock; },
                            .zone = [] { return kZone; },
                            .readInPlace = true}};
    VeilCenter veil{*settings};
    MeetingWatch watch{*server.hub, calendar, {.veil = &veil, .settings = settings.get()}};
    QList<MeetingPill> pills;

    explicit MeetingWatchRig(const QList<CalendarStore::Event>& events = {buyerMeeting()},
                             bool signedIn = true)
    {
        state->calendars = {{.id = "acc/work", .title = "Work", .source = "acc"}};
        state->events = events;
        server.hub->now = [this] { return clock; };
        watch.now = [this] { return clock; };
        watch.onPill = [this](const MeetingPill& p) { pills.append(p); };
        server.answer("GET /api/_notch/index", 200, kIndexBody);
        server.answer(kWhoName.toUtf8().constData(), 200, kWhoC1);
        if (signedIn)
            signIn("2099-01-01T00:00:00.000Z");
    }
    void signIn(const char* expiresAt)
    {
        server.hub->setSession(TovoSession{"ZEP", "owner.test", "Test Owner",
                                           QString::fromLatin1(expiresAt), QStringLiteral("S1"),
                                           "b"});
        server.hub->setStatus(TovoStatus::signedIn());
        server.hub->setFeatures({QStringLiteral("index"), QStringLiteral("who")});
    }
    // Starts the calendar, which reads its events, then the watch.
    bool start()
    {
        calendar.start();
        watch.start();
        return settle();
    }
    bool settle()
    {
        return until([this] { return watch.running().isFinished(); });
    }
    bool evaluateAt(const QDateTime& t)
    {
        clock = t;
        watch.evaluate();
        return settle();
    }
    QStringList sent(const QString& prefix) const
    {
        QStringList out;
        for (const HTTPRequest& r : server.transport->sent) {
            const QString key = r.method + u' ' + r.path;
            if (key.startsWith(prefix))
                out << key;
        }
        return out;
    }
    QString e1() const { return occurrence("e1", at(9, 0)); }
};

QStringList keysOf(const QList<MeetingPill>& pills)
{
    QStringList out;
    for (const MeetingPill& p : pills)
        out << p.eventID + (p.phase == DeskClock::Phase::starting ? "#starting" : "#upcoming");
    return out;
}

} // namespace

TEST(MeetingWatch, RaisesEachPillOnceAndNoneOnceTheMeetingIsOn)
{
    MeetingWatchRig r;
    ASSERT_TRUE(r.start());
    EXPECT_TRUE(r.pills.isEmpty()) << "08:00 is more than ten minutes ahead";
    for (const QDateTime& t : {at(8, 50), at(8, 52), at(8, 58), at(8, 59), at(9, 5), at(9, 30)})
        ASSERT_TRUE(r.evaluateAt(t));
    EXPECT_EQ(keysOf(r.pills), (QStringList{r.e1() + "#upcoming", r.e1() + "#starting"}));
    ASSERT_EQ(r.pills.size(), 2);
    EXPECT_EQ(r.pills[0].buyer, QStringLiteral("Tarek Pseudo"));
    EXPECT_EQ(r.pills[0].title, QStringLiteral("Visite — Tarek Pseudo"));
    EXPECT_EQ(r.pills[0].start, at(9, 0));
    EXPECT_EQ(r.pills[1].buyer, QStringLiteral("Tarek Pseudo"));
    EXPECT_EQ(r.sent(kWhoName).size(), 1) << "the starting pill asks for no brief";

    MeetingWatchRig late;
    late.clock = at(9, 5);
    ASSERT_TRUE(late.start());
    EXPECT_TRUE(late.pills.isEmpty()) << "a meeting on already gets no pill";
}

TEST(MeetingWatch, TheUpcomingPillOfOneBuyerWaitsForTheBrief)
{
    MeetingWatchRig r;
    r.server.transport->held << kWhoName;
    r.clock = at(8, 50);
    r.calendar.start();
    r.watch.start();
    ASSERT_TRUE(until([&] { return r.server.transport->pending() == 1; }));
    EXPECT_TRUE(r.pills.isEmpty());
    EXPECT_EQ(matchWritten(r.watch.brief(r.e1())), "loading");
    EXPECT_FALSE(r.watch.running().isFinished());

    r.server.transport->release();
    ASSERT_TRUE(r.settle());
    ASSERT_EQ(r.pills.size(), 1);
    EXPECT_EQ(matchWritten(r.watch.brief(r.e1())), "answer:c1");

    // a failed brief raises the pill all the same
    MeetingWatchRig failing;
    failing.server.transport->lost.insert(kWhoName, TovoWhy{});
    failing.clock = at(8, 50);
    ASSERT_TRUE(failing.start());
    ASSERT_EQ(failing.pills.size(), 1);
    EXPECT_EQ(matchWritten(failing.watch.brief(failing.e1())).rfind("note:", 0), 0u);
}

TEST(MeetingWatch, VeilsABuyerMeetingFromTwoMinutesBeforeToItsEnd)
{
    struct Case
    {
        const char* name;
        CalendarStore::Event event;
        std::vector<bool> want; // at 08:57, 08:58, 09:30, 10:00
    };
    const Case cases[] = {
        {"buyer_meeting", buyerMeeting(), {false, true, true, false}},
        {"nobody", event("e1", "Dentist", at(9, 0), at(10, 0)), {false, false, false, false}},
        {"all_day",
         event("e1", "Tarek Pseudo", at(0, 0), at(23, 0), true),
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeetingWatchRig r({c.event});
        ASSERT_TRUE(r.start());
        int writes = 0;
        QObject::connect(&r.veil, &VeilCenter::scheduledChanged, &r.veil, [&] { ++writes; });
        std::vector<bool> got;
        for (const QDateTime& t : {at(8, 57), at(8, 58), at(9, 30), at(10, 0)}) {
            ASSERT_TRUE(r.evaluateAt(t));
            got.push_back(r.veil.scheduled().count(VeilReason::buyerMeeting()) > 0);
        }
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(writes, c.want[1] ? 2 : 0);
    }
}

TEST(MeetingWatch, StoredChoicesComeFirst)
{
    struct Case
    {
        const char* name;
        QVariant stored;
        bool signedIn;
        std::string want;
    };
    const QString e1 = occurrence("e1", at(9, 0));
    const Case cases[] = {
        {"empty_choice_is_nobody", QVariantMap{{e1, QString()}}, true, "nobody"},
        {"id_without_index", QVariantMap{{e1, QStringLiteral("c2")}}, false, "one:c2//your choice"},
        {"id_named_by_the_index", QVariantMap{{e1, QStringLiteral("c2")}}, true,
         "one:c2/Walid Dunmore/your choice"},
        {"no_choice_no_index", QVariant(), false, "nobody"},
        {"no_choice_the_matcher", QVariant(), true, "one:c1/Tarek Pseudo/Tarek Pseudo"},
        {"not_an_object_is_empty", QVariant(QStringLiteral("c2")), true,
         "one:c1/Tarek Pseudo/Tarek Pseudo"},
        {"a_value_not_a_string_empties_all", QVariantMap{{e1, QStringLiteral("c2")}, {"x@1", 5}},
         true, "one:c1/Tarek Pseudo/Tarek Pseudo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeetingWatchRig r({buyerMeeting()}, c.signedIn);
        if (c.stored.isValid())
            r.settings->set(kChoice, c.stored);
        r.clock = at(8, 30);
        ASSERT_TRUE(r.start());
        EXPECT_EQ(matchWritten(r.watch.match(e1)), c.want);
        EXPECT_EQ(r.sent(kIndex).size(), c.signedIn ? 1 : 0);
    }
}

TEST(MeetingWatch, ChoosingPrunesOldChoicesAndReplacesABadStore)
{
    struct Case
    {
        const char* name;
        QVariant stored;
        QVariantMap want;
    };
    const QString e1 = occurrence("e1", at(9, 0));
    const QString hourAgo = occurrence("y", at(7, 30));
    const QString twoDaysAgo = occurrence("x", at(8, 30).addDays(-2));
    const Case cases[] = {
        {"older_than_a_day_goes",
         QVariantMap{{hourAgo, QStringLiteral("c2")},
                     {twoDaysAgo, QStringLiteral("c1")},
                     {QStringLiteral("garbage"), QStringLiteral("c3")}},
         {{hourAgo, QStringLiteral("c2")}, {e1, QString()}}},
        {"not_strings_replaced_whole",
         QVariantMap{{hourAgo, QStringLiteral("c2")}, {"z@1", true}},
         {{e1, QString()}}},
        {"not_an_object_replaced_whole", QVariantList{1, 2}, {{e1, QString()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeetingWatchRig r;
        r.settings->set(kChoice, c.stored);
        r.clock = at(8, 50);
        ASSERT_TRUE(r.start());
        ASSERT_EQ(matchWritten(r.watch.brief(r.e1())), "answer:c1");
        ASSERT_EQ(matchWritten(r.watch.match(e1)), "one:c1/Tarek Pseudo/Tarek Pseudo");

        r.watch.choose(e1, std::nullopt);
        ASSERT_TRUE(r.settle());
        EXPECT_EQ(r.settings->object(kChoice), c.want);
        EXPECT_EQ(matchWritten(r.watch.match(e1)), "nobody");
        EXPECT_EQ(matchWritten(r.watch.brief(e1)), "none") << "a new choice drops the old brief";
    }
}

TEST(MeetingWatch, AsksAgainByUnitAndRefusesAnotherBuyer)
{
    struct Case
    {
        const char* name;
        const char* byName;
        const char* byUnit; // none: no second request is expected
        std::string want;
    };
    const Case cases[] = {
        {"many_then_the_unit_finds_the_buyer", R"({"match":"many","candidates":[]})",
         R"({"match":"client","client":{"id":"c1","name":"Tarek Pseudo"}})", "answer:c1"},
        {"the_unit_answers_for_someone_else", R"({"match":"many"})",
         R"({"match":"client","client":{"id":"c9","name":"Other"}})",
         "note:TOVO answered for another buyer — open TOVO to check"},
        {"another_client_by_name", R"({"match":"client","client":{"id":"c2"}})", nullptr,
         "note:TOVO answered for another buyer — open TOVO to check"},
        {"no_client_at_all", R"({"match":"none"})", nullptr,
         "note:TOVO answered for another buyer — open TOVO to check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeetingWatchRig r;
        r.server.answer(kWhoName.toUtf8().constData(), 200, c.byName);
        if (c.byUnit)
            r.server.answer(kWhoUnit.toUtf8().constData(), 200, c.byUnit);
        r.clock = at(8, 50);
        ASSERT_TRUE(r.start());
        const QStringList asked =
            c.byUnit ? QStringList{kWhoName, kWhoUnit} : QStringList{kWhoName};
        EXPECT_EQ(r.sent(QStringLiteral("GET /api/_notch/who")), asked);
        EXPECT_EQ(matchWritten(r.watch.brief(r.e1())), c.want);
    }
}

TEST(MeetingWatch, BriefFailuresBecomeNotes)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        std::string want;
    };
    const Case cases[] = {
        {"not_modified", 304, "", "note:No answer"},
        {"refused", 500, R"({"error":"Index rebuilding"})", "note:Index rebuilding"},
        {"older_server", 404, R"({"error":"Not found"})", "note:Server not updated yet"},
        {"step_up", 401, R"({"stepup":true})", "note:Needs your six-digit code — open TOVO…"},
        {"signed_out", 401, R"({"error":"Not authorised"})",
         "note:Session revoked by the server — sign in again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeetingWatchRig r;
        r.server.answer(kWhoName.toUtf8().constData(), c.status, c.body);
        r.clock = at(8, 50);
        ASSERT_TRUE(r.start());
        EXPECT_EQ(matchWritten(r.watch.brief(r.e1())), c.want);
        EXPECT_EQ(r.pills.size(), 1);
    }
}

TEST(MeetingWatch, ANotModifiedIndexIsKept)
{
    MeetingWatchRig r;
    r.server.transport->replies[kIndex].headers.insert(QStringLiteral("etag"),
                                                       QStringLiteral("\"v1\""));
    ASSERT_TRUE(r.start());
    ASSERT_TRUE(r.watch.index());
    EXPECT_EQ(r.watch.indexTag(), QStringLiteral("\"v1\""));

    r.server.answer("GET /api/_notch/index", 304, "");
    ASSERT_TRUE(r.evaluateAt(at(8, 30)));
    ASSERT_EQ(r.server.transport->sent.size(), 2);
    const HTTPRequest& second = r.server.transport->sent.last();
    ASSERT_FALSE(second.headers.isEmpty());
    EXPECT_EQ(second.headers.last(),
              (QPair<QString, QString>{QStringLiteral("If-None-Match"), QStringLiteral("\"v1\"")}));
    EXPECT_TRUE(r.watch.index());
    EXPECT_EQ(r.watch.indexTag(), QStringLiteral("\"v1\""));
    EXPECT_EQ(matchWritten(r.watch.match(r.e1())), "one:c1/Tarek Pseudo/Tarek Pseudo");

    // an answer that does not decode keeps the index and its tag too
    r.server.answer("GET /api/_notch/index", 200, R"({"clients":[{"name":"No id"}]})");
    ASSERT_TRUE(r.evaluateAt(at(8, 31)));
    EXPECT_TRUE(r.watch.index());
    EXPECT_EQ(r.watch.indexTag(), QStringLiteral("\"v1\""));
}

TEST(MeetingWatch, ASignedOutIndexDropsTheSessionAndTheIndex)
{
    struct Case
    {
        const char* name;
        const char* expiresAt;
        TovoStatus want;
    };
    const Case cases[] = {
        {"past_expiry", "2026-10-01T00:00:00.000Z", TovoStatus::expired()},
        {"future_expiry", "2099-01-01T00:00:00Z", TovoStatus::revoked()},
        {"unreadable_expiry", "soon", TovoStatus::revoked()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeetingWatchRig r;
        r.signIn(c.expiresAt);
        ASSERT_TRUE(r.start());
        ASSERT_TRUE(r.watch.index());

        r.server.answer("GET /api/_notch/index", 401, R"({"error":"Not authorised"})");
        ASSERT_TRUE(r.evaluateAt(at(8, 30)));
        EXPECT_FALSE(r.server.hub->session());
        EXPECT_EQ(r.server.hub->status(), c.want);
        EXPECT_FALSE(r.watch.index());
        EXPECT_FALSE(r.watch.indexTag());
        EXPECT_EQ(matchWritten(r.watch.match(r.e1())), "nobody");
    }
}

TEST(MeetingWatch, TheSimpleModeGivesPillsWithoutBuyerOrBrief)
{
    OmbryModes::setCurrent(OmbryMode::simple);
    MeetingWatchRig r({buyerMeeting(), event("e2", "Walid", at(9, 0), at(9, 30))});
    r.clock = at(8, 50);
    const bool settled = r.start();
    OmbryModes::resetCurrent();
    ASSERT_TRUE(settled);
    ASSERT_EQ(r.pills.size(), 2);
    for (const MeetingPill& p : r.pills) {
        EXPECT_FALSE(p.buyer);
        EXPECT_EQ(p.candidates, 0);
    }
    EXPECT_TRUE(r.sent(QStringLiteral("GET /api/_notch/who")).isEmpty());
    EXPECT_EQ(matchWritten(r.watch.match(occurrence("e2", at(9, 0)))), "many:2")
        << "the matches stay for the card";
}

TEST(MeetingWatch, NoBriefRequestWithoutASignedInHub)
{
    struct Case
    {
        const char* name;
        TovoStatus status;
        bool session;
        QStringList features;
        std::string want;
    };
    const Case cases[] = {
        {"signed_out", TovoStatus::signedOut(), false, {}, "note:Signed out — sign in"},
        {"expired",
         TovoStatus::expired(),
         true,
         {"index", "who"},
         "note:Session expired after 30 days — sign in again"},
        {"unreachable", TovoStatus::unreachable("Tunnel down"), true, {"who"}, "note:Tunnel down"},
        {"no_who_feature", TovoStatus::signedIn(), true, {"index"}, "note:Server not updated yet"},
    };
    const QString e1 = occurrence("e1", at(9, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeetingWatchRig r({buyerMeeting()}, false);
        r.settings->set(kChoice, QVariantMap{{e1, QStringLiteral("c1")}});
        r.clock = at(8, 30);
        ASSERT_TRUE(r.start());
        r.server.hub->setStatus(c.status);
        if (c.session)
            r.server.hub->setSession(TovoSession{"ZEP", "owner.test", "Test Owner", {}, {}, "b"});
        r.server.hub->setFeatures(c.features);
        r.watch.fetchBrief(*r.calendar.event(e1));
        EXPECT_EQ(matchWritten(r.watch.brief(e1)), c.want);
        EXPECT_TRUE(r.sent(QStringLiteral("GET /api/_notch/who")).isEmpty());
    }
}

TEST(MeetingWatch, AnEvaluationDuringTheIndexLoadVoidsThatCycle)
{
    MeetingWatchRig r;
    r.server.transport->held << kIndex;
    r.clock = at(8, 58);
    r.calendar.start();
    r.watch.start();
    ASSERT_TRUE(until([&] { return r.server.transport->pending() == 1; }));

    // the meeting loses its buyer while the index still loads
    r.state->events = {event("e1", "Dentist", at(9, 0), at(10, 0))};
    r.calendar.reload();
    ASSERT_TRUE(until([&] { return r.server.transport->pending() == 2; }));
    r.server.transport->release();
    ASSERT_TRUE(r.settle());

    ASSERT_EQ(r.pills.size(), 1) << "one pill, from the newer cycle";
    EXPECT_FALSE(r.pills[0].buyer);
    EXPECT_EQ(matchWritten(r.watch.match(r.e1())), "nobody");
    EXPECT_TRUE(r.veil.scheduled().empty());
    EXPECT_TRUE(r.watch.index()) << "the load itself still lands";
}

TEST(MeetingWatch, OnlyTheNextTwoHoursAreMatched)
{
    MeetingWatchRig r({buyerMeeting(), event("e3", "Tarek Pseudo", at(11, 30), at(12, 0))});
    r.clock = at(8, 30);
    ASSERT_TRUE(r.start());
    EXPECT_EQ(r.watch.matches().keys(), QList<QString>{r.e1()});

    // nothing soon: the matches and the veil's schedule empty out
    r.veil.setScheduled({VeilReason::buyerMeeting()});
    r.clock = at(13, 0);
    r.watch.evaluate();
    EXPECT_TRUE(r.watch.matches().isEmpty());
    EXPECT_TRUE(r.veil.scheduled().empty());
}

TEST(MeetingWatch, AHubNotCheckedYetIsRefreshedBeforeTheIndex)
{
    struct Case
    {
        const char* name;
        int status;
        const char* hello;
        bool indexAsked;
    };
    const Case cases[] = {
        {"hello_signs_in", 200,
         R"({"me":{"name":"Owner","login":"owner.test"},"features":{"index":true,"who":true},)"
         R"("session":{"id":"S1","expiresAt":"2099-02-01T00:00:00.000Z"}})",
         true},
        {"hello_signs_out", 401, R"({"error":"Not authorised"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeetingWatchRig r;
        r.server.hub->setStatus(TovoStatus::notChecked());
        r.server.hub->setFeatures({});
        r.server.answer("GET /api/_notch/hello", c.status, c.hello);
        r.clock = at(8, 30);
        ASSERT_TRUE(r.start());
        EXPECT_EQ(r.sent(QStringLiteral("GET /api/_notch/hello")).size(), 1);
        EXPECT_EQ(r.sent(kIndex).size(), c.indexAsked ? 1 : 0);
        EXPECT_EQ(r.watch.index().has_value(), c.indexAsked);
        EXPECT_EQ(matchWritten(r.watch.match(r.e1())),
                  c.indexAsked ? "one:c1/Tarek Pseudo/Tarek Pseudo" : "nobody");
    }
}
