// Construction sites and the platform's event feed: the records, the rules
// that draw and word a project, the sites model's load and the event watch
// over a scripted server.
#include "LoadCases.h"
#include "TestPrint.h"
#include "Tovo/HubRig.h"
#include "Tovo/sales/EventWatch.h"
#include "Tovo/sales/EventsDTO.h"
#include "Tovo/sales/SiteRules.h"
#include "Tovo/sales/SitesModel.h"
#include "Tovo/sales/StockModel.h"
#include "base/Json.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

const QString kSites = QStringLiteral("GET /api/_notch/sites");
const QString kSitesStock = QStringLiteral("GET /api/_notch/stock");
const QString kEvents = QStringLiteral("GET /api/_notch/events");

// Two projects: KVT with shoring and a concrete phase of three floors, and
// one without phases; keys the records do not name ride along.
const char* const kSitesBody = R"({"projects":[
  {"id":"p1","name":"KVT","progress":42,"hasPlan":true,"link":"projects/p1#site","extra":1,
   "phases":[{"id":"a","key":"shoring","subs":[],"weight":6},
             {"id":"b","name":"Concrete","key":"slab","pct":40,"plannedMonth":"2027-09",
              "subs":[{"floor":"0","pct":100},{"floor":"2","pct":100},{"floor":"3","pct":50}]}],
   "nextMilestone":{"phaseId":"b","step":"Floor 3","plannedMonth":"2027-01",
                    "unlockable":{"count":6,"remaining":214000}}},
  {"id":"p2","name":"Cedar Court","progress":null,"phases":[],"nextMilestone":null}]})";

const char* const kSitesStockBody = R"({"projects":[]})";

SiteSubDTO floorAt(const char* label, std::optional<double> pct)
{
    return SiteSubDTO{.floor = QString::fromLatin1(label), .pct = pct};
}

SitePhaseDTO phase(const char* id, std::optional<QString> key, QList<SiteSubDTO> subs)
{
    return SitePhaseDTO{.id = QString::fromLatin1(id), .key = std::move(key), .subs = subs};
}

UnlockDTO unlock(std::optional<qint64> count, std::optional<qint64> dollars)
{
    return UnlockDTO{count, dollars ? std::optional(ServerMoney::dollars(*dollars)) : std::nullopt};
}

} // namespace

TEST(SiteRecords, ExtraKeysPassAndAWrongTypeFailsTheWhole)
{
    const std::optional<SitesDTO> sites = SitesDTO::fromJson(Json::parse(kSitesBody));
    ASSERT_TRUE(sites);
    ASSERT_EQ(sites->projects.size(), 2);
    const SiteProjectDTO& p1 = sites->projects.front();
    EXPECT_EQ(p1.link, QStringLiteral("projects/p1#site"));
    ASSERT_TRUE(p1.phases);
    EXPECT_EQ(p1.phases->at(1).subs->size(), 3);
    EXPECT_EQ(p1.nextMilestone->unlockable, unlock(6, 214000));
    const SiteProjectDTO& p2 = sites->projects.back();
    EXPECT_FALSE(p2.progress); // null reads as none
    EXPECT_TRUE(p2.phases && p2.phases->isEmpty());
    EXPECT_FALSE(p2.nextMilestone);

    const char* const broken[] = {
        R"({"project":[]})",
        R"({"projects":[{"name":"no id"}]})",
        R"({"projects":[{"id":7}]})",
        R"({"projects":[{"id":"p","progress":"42"}]})",
        R"({"projects":[{"id":"p","phases":[{"key":"slab"}]}]})",
        R"({"projects":[{"id":"p","phases":[{"id":"b","subs":{"floor":"0"}}]}]})",
        R"({"projects":[{"id":"p","phases":[{"id":"b","subs":[{"floor":0}]}]}]})",
        R"({"projects":[{"id":"p","nextMilestone":"soon"}]})",
        R"({"projects":[{"id":"p","nextMilestone":{"unlockable":{"count":1.5}}}]})",
        R"({"projects":[{"id":"p","nextMilestone":{"unlockable":{"remaining":"214000"}}}]})",
    };
    for (const char* body : broken) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(SitesDTO::fromJson(Json::parse(body)));
    }
}

TEST(EventRecords, TheEventsListIsRequiredAndOthersAreOptional)
{
    const std::optional<EventsDTO> read = EventsDTO::fromJson(Json::parse(
        R"({"head":121,"more":true,"events":[{"kind":"phase.done","step":"Floor 4","at":"x",
            "unlockable":{"count":2,"remaining":null}},{"kind":"sale.recorded"}]})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->head, 121);
    EXPECT_FALSE(read->reset);
    ASSERT_EQ(read->events.size(), 2);
    EXPECT_EQ(read->events.front().unlockable, unlock(2, std::nullopt));
    for (const char* body :
         {R"({"head":1})", R"({"head":"1","events":[]})", R"({"events":[{"step":"Floor 4"}]})",
          R"({"reset":"yes","events":[]})", R"({"events":[{"kind":"phase.done","project":3}]})"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(EventsDTO::fromJson(Json::parse(body)));
    }
}

TEST(SiteRules, FloorsComeFromTheConcretePhase)
{
    struct Case
    {
        const char* name;
        std::optional<QList<SitePhaseDTO>> phases;
        std::optional<std::vector<double>> want;
    };
    const auto slab = QStringLiteral("slab-floors");
    const Case cases[] = {
        {"no_phases", std::nullopt, std::nullopt},
        {"phases_without_floors",
         QList{phase("a", std::nullopt, {}), phase("b", slab, {SiteSubDTO{.pct = 50}})},
         std::nullopt},
        {"slab_wins_over_the_first",
         QList{phase("a", QStringLiteral("frame"), {floorAt("1", 20)}),
               phase("b", slab, {floorAt("0", 100), floorAt("2", 100), floorAt("3", 50)})},
         std::vector{1.0, 1.0, 0.5}},
        {"first_with_floors_without_slab",
         QList{phase("a", std::nullopt, {}), phase("b", QStringLiteral("Slab"), {floorAt("9", 30)}),
               phase("c", std::nullopt, {floorAt("1", 60)})},
         std::vector{0.3}},
        {"labels_kept_in_order_and_values_clamped",
         QList{phase("b", slab,
                     {floorAt("3", 150), SiteSubDTO{.pct = 80}, floorAt("1", -10),
                      floorAt("2", std::nullopt)})},
         std::vector{1.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SiteRules::floors(SiteProjectDTO{.id = "p", .phases = c.phases}), c.want);
    }
}

TEST(SiteRules, PercentRoundsHalvesUpWithinTheScale)
{
    struct Case
    {
        const char* name;
        std::optional<double> progress;
        bool phases;
        QString percent;
        std::optional<double> fill;
    };
    const Case cases[] = {
        {"whole", 42, true, "42 %", 0.42},
        {"half_rounds_up", 42.5, true, "43 %", 0.425},
        {"under_half_down", 42.49, true, "42 %", 0.4249},
        {"half_of_one", 0.5, true, "1 %", 0.005},
        {"over_the_top", 150, true, "100 %", 1.0},
        {"below_zero", -3, true, "0 %", 0.0},
        {"no_progress", std::nullopt, true, "—", std::nullopt},
        {"no_plan_never_zero", 0, false, "—", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SiteProjectDTO p{.id = "p", .progress = c.progress};
        p.phases = c.phases ? QList{phase("a", std::nullopt, {})} : QList<SitePhaseDTO>();
        EXPECT_EQ(SiteRules::percent(p), c.percent);
        EXPECT_EQ(SiteRules::fill(p), c.fill);
    }
}

TEST(SiteRules, PlannedMonthsRead)
{
    struct Case
    {
        const char* text;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"2027-01", "Jan 2027"},
        {"2026-03-15", "Mar 2026"},
        {"+2027-+12", "Dec 2027"},
        {"2027--01", "Jan 2027"},
        {"0027-1", "Jan 27"},
        {"2027-13", std::nullopt},
        {"2027-00", std::nullopt},
        {"2027", std::nullopt},
        {"", std::nullopt},
        {"2027-1a", std::nullopt},
        {" 2027-01", std::nullopt},
        {"++2027-01", std::nullopt},
        {"+-01", std::nullopt},
        // the largest year whose month count fits, and the next one
        {"768614336404564650-01", "Jan 768614336404564650"},
        {"768614336404564651-01", std::nullopt},
        {"99999999999999999999-01", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SiteRules::month(QString::fromLatin1(c.text)), c.want);
    }
    EXPECT_FALSE(SiteRules::month(std::nullopt));
    // far from today, and past the count's end, without overflowing
    EXPECT_EQ(SiteRules::relative(QStringLiteral("768614336404564650-01"), QDate(2026, 10, 8)),
              QStringLiteral("in 9223372036854751479 months"));
    EXPECT_FALSE(SiteRules::relative(QStringLiteral("768614336404564651-01"), QDate(2026, 10, 8)));
}

TEST(SiteRules, RelativeMonthsAcrossAYearBoundary)
{
    struct Case
    {
        const char* name;
        const char* text;
        QDate today;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"december_to_january", "2027-01", QDate(2026, 12, 31), "next month"},
        {"january_back_to_december", "2026-12", QDate(2027, 1, 1), "1 month behind plan"},
        {"january_back_to_october", "2026-10", QDate(2027, 1, 15), "3 months behind plan"},
        {"a_year_ahead", "2028-01", QDate(2027, 1, 15), "in 12 months"},
        {"first_of_the_month", "2026-10", QDate(2026, 10, 1), "this month"},
        {"last_of_the_month", "2026-10", QDate(2026, 10, 31), "this month"},
        {"month_out_of_range", "2026-13", QDate(2026, 12, 1), std::nullopt},
        {"no_today", "2026-10", QDate(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SiteRules::relative(QString::fromLatin1(c.text), c.today), c.want);
    }
}

TEST(SiteRules, CaptionsWithoutAFullMilestone)
{
    const QDate today(2026, 10, 8);
    struct Case
    {
        const char* name;
        SiteProjectDTO project;
        QString want;
    };
    const QList<SitePhaseDTO> plan{phase("a", std::nullopt, {})};
    const Case cases[] = {
        {"plan_without_milestone", {.id = "p", .phases = plan}, "No milestone payment waiting"},
        {"nothing_entered",
         {.id = "p", .phases = QList<SitePhaseDTO>()},
         "No construction plan entered"},
        {"neither_step_nor_month",
         {.id = "p",
          .nextMilestone = SiteMilestoneDTO{.plannedMonth = "soon", .unlockable = unlock(2, 5000)}},
         "— · unlocks 2 payments ($5,000)"},
        {"phase_and_one_payment",
         {.id = "p",
          .nextMilestone = SiteMilestoneDTO{.phase = "Concrete",
                                            .plannedMonth = "2026-11",
                                            .unlockable = unlock(1, 1500)}},
         "Concrete · Nov 2026 · next month · unlocks 1 payment ($1,500)"},
        {"no_payment_call",
         {.id = "p",
          .nextMilestone = SiteMilestoneDTO{.step = "Floor 3", .unlockable = unlock(0, 5000)}},
         "Floor 3"},
        {"no_count",
         {.id = "p",
          .nextMilestone = SiteMilestoneDTO{.step = "Floor 3", .unlockable = unlock({}, 5000)}},
         "Floor 3"},
        {"no_sum",
         {.id = "p",
          .nextMilestone = SiteMilestoneDTO{.step = "Roof", .unlockable = unlock(3, std::nullopt)}},
         "Roof · unlocks 3 payments (—)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SiteRules::caption(c.project, today, false), c.want);
    }
}

TEST(SiteRules, PillsOfEventsAndTheirLine)
{
    struct Title
    {
        const char* name;
        NotchEventDTO event;
        std::optional<QString> want;
    };
    const Title titles[] = {
        {"step", {.kind = "phase.done", .phase = "Concrete", .step = "Floor 4"}, "Floor 4 done"},
        {"phase_alone", {.kind = "phase.done", .phase = "Concrete"}, "Concrete done"},
        {"neither", {.kind = "phase.done"}, "A phase done"},
        {"empty_step_still_used", {.kind = "phase.done", .phase = "Concrete", .step = ""}, " done"},
        {"other_case", {.kind = "Phase.done", .step = "Floor 4"}, std::nullopt},
        {"sale", {.kind = "sale.recorded", .project = "KVT"}, std::nullopt},
    };
    for (const Title& t : titles) {
        SCOPED_TRACE(t.name);
        const std::optional<SitePill> pill = SiteRules::pill(t.event);
        EXPECT_EQ(pill ? std::optional(pill->title) : std::nullopt, t.want);
    }
    const NotchEventDTO full{.kind = "phase.done", .project = "KVT", .unlockable = unlock(6, 1)};
    EXPECT_EQ(SiteRules::pill(full),
              (SitePill{.title = "A phase done", .project = "KVT", .unlock = unlock(6, 1)}));

    struct Line
    {
        const char* name;
        SitePill pill;
        bool veiled;
        QString want;
    };
    const Line lines[] = {
        {"one_payment_call",
         {.project = "KVT", .unlock = unlock(1, 5000)},
         false,
         "KVT · 1 payment call ready ($5,000)"},
        {"empty_project_name",
         {.project = "", .unlock = unlock(6, 214000)},
         false,
         "6 payment calls ready ($214,000)"},
        {"veiled_sum",
         {.project = "KVT", .unlock = unlock(6, 214000)},
         true,
         "KVT · 6 payment calls ready ($•••)"},
        {"no_call", {.project = "KVT", .unlock = unlock(0, 214000)}, false, "KVT"},
        {"neither", {.title = "x"}, false, "On the construction plan"},
        {"empty_name_no_call",
         {.project = "", .unlock = unlock({}, 5)},
         false,
         "On the construction plan"},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(SiteRules::pillLine(l.pill, l.veiled), l.want);
    }
}

namespace {

TovoSession ownerSession()
{
    return TovoSession{
        "ZEP", "owner.test", "Test Owner", "2099-01-01T00:00:00.000Z", QStringLiteral("S1"), "b"};
}

// The sites and stock models and the event watch on a hub signed in with
// "sites" and "stock", over a scripted server; the pills raised, in order.
struct SitesRig
{
    HubRig rig;
    SitesModel sites{*rig.hub};
    StockModel stock{*rig.hub};
    EventWatch watch{*rig.hub, sites, stock};
    QStringList pills;

    SitesRig()
    {
        rig.hub->setSession(ownerSession());
        rig.hub->setStatus(TovoStatus::signedIn());
        rig.hub->setFeatures({QStringLiteral("sites"), QStringLiteral("stock")});
        rig.answer("GET /api/_notch/sites", 200, kSitesBody);
        rig.answer("GET /api/_notch/stock", 200, kSitesStockBody);
        watch.onPill = [this](const SitePill& pill) { pills << pill.title; };
    }
    bool load()
    {
        return rig.wait([this] { return sites.load(); });
    }
    bool poll()
    {
        return rig.wait([this] { return watch.poll(QStringLiteral("ZEP")); });
    }
    // The answer of the feed read at `since`, or at the plain route.
    void feed(std::optional<qint64> since, int status, const Json& body)
    {
        const QString key = kEvents + (since ? "?since=" + QString::number(*since) : QString());
        rig.transport->replies.insert(
            key, TovoSelfTest::json(status, QString::fromStdString(body.dump())));
    }
    // The path of the last read of the feed.
    QString feedPath() const
    {
        for (auto sent = rig.transport->sent.crbegin(); sent != rig.transport->sent.crend(); ++sent)
            if (sent->path.startsWith(QLatin1String("/api/_notch/events")))
                return sent->path;
        return {};
    }
    qsizetype sent(const QString& key) const { return rig.events->count(key); }
};

Json done(const char* step)
{
    return {{"kind", "phase.done"}, {"step", step}, {"project", "KVT"}};
}

Json events(std::optional<qint64> head, std::vector<Json> list, bool reset = false)
{
    Json body = {{"events", list}};
    if (head)
        body["head"] = *head;
    if (reset)
        body["reset"] = true;
    return body;
}

} // namespace

TEST(SitesModelLoad, RefusalsSetTheNoteAndSendNothing)
{
    for (const RefusalCase& c : refusalCases()) {
        SCOPED_TRACE(c.name);
        SitesRig r;
        ASSERT_TRUE(r.load());
        const std::optional<SitesDTO> before = r.sites.sites();
        ASSERT_TRUE(before);
        r.rig.hub->setStatus(c.status);
        r.rig.hub->setFeatures({QString::fromLatin1(c.feature ? "sites" : "stock")});
        if (!c.session)
            r.rig.hub->setSession(std::nullopt);
        QSignalSpy loading(&r.sites, &SitesModel::loadingChanged);
        ASSERT_TRUE(r.load());
        EXPECT_EQ(r.sites.note(), std::optional<QString>(c.note));
        EXPECT_EQ(r.sent(kSites), 1);
        EXPECT_EQ(r.sites.sites(), before);
        EXPECT_EQ(loading.count(), 0);
    }
}

TEST(SitesModelLoad, OutcomesKeepTheLastGoodProjects)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        std::optional<QString> note; // none: the load succeeded
        bool replaced = false;
    };
    // clang-format off
    std::vector<Case> cases = {
        {.name = "ok", .status = 200, .body = R"({"projects":[{"id":"p9"}]})", .replaced = true},
        {.name = "not_modified", .status = 304, .body = "", .note = "before"},
        {.name = "undecodable", .status = 200, .body = R"({"projects":[{"id":"p9","phases":{}}]})", .note = "Unreadable answer from the server"},
    };
    // clang-format on
    for (const AnswerCase& a : failedAnswers())
        cases.push_back({.name = a.name, .status = a.status, .body = a.body, .note = a.note});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SitesRig r;
        ASSERT_TRUE(r.load());
        const std::optional<SitesDTO> before = r.sites.sites();
        r.sites.setNote(QStringLiteral("before"));
        r.rig.answer("GET /api/_notch/sites", c.status, c.body);
        ASSERT_TRUE(r.load());
        EXPECT_EQ(r.sites.note(), c.note);
        ASSERT_TRUE(r.sites.sites());
        EXPECT_EQ(r.sites.sites() != before, c.replaced);
        EXPECT_FALSE(r.sites.loading());
        const HTTPRequest& sent = r.rig.transport->sent.last();
        EXPECT_TRUE(
            sent.headers.contains({QStringLiteral("Authorization"), QStringLiteral("Bearer ZEP")}));
    }
    SitesRig lost;
    lost.rig.transport->lost.insert(kSites, TovoWhy::timeout(8));
    ASSERT_TRUE(lost.load());
    EXPECT_EQ(lost.sites.note(), TovoWhy::timeout(8).sentence());
    EXPECT_FALSE(lost.sites.sites());
}

TEST(EventWatchPoll, TheFirstHeadIsABaselineThenReadsGoOnFromIt)
{
    SitesRig r;
    ASSERT_TRUE(r.load()); // the window has loaded once
    r.feed(std::nullopt, 200, events(120, {done("Floor 1"), done("Floor 2"), done("Floor 3")}));
    ASSERT_TRUE(r.poll());
    EXPECT_EQ(r.feedPath(), QStringLiteral("/api/_notch/events"));
    EXPECT_TRUE(r.pills.isEmpty());
    EXPECT_EQ(r.watch.cursor(), 120);
    EXPECT_EQ(r.sent(kSites), 1); // no reload for the baseline
    for (const auto& [name, value] : r.rig.transport->sent.last().headers)
        EXPECT_NE(name.toLower(), QStringLiteral("if-none-match"));

    r.feed(120, 200, events(121, {done("Floor 4")}));
    ASSERT_TRUE(r.poll());
    EXPECT_EQ(r.feedPath(), QStringLiteral("/api/_notch/events?since=120"));
    EXPECT_EQ(r.pills, QStringList{"Floor 4 done"});
    EXPECT_EQ(r.watch.cursor(), 121);

    // the server restarted its numbering: a new baseline, announced nowhere
    r.pills.clear();
    r.feed(121, 200, events(130, {done("Floor 5")}, true));
    ASSERT_TRUE(r.poll());
    EXPECT_TRUE(r.pills.isEmpty());
    EXPECT_EQ(r.watch.cursor(), 130);

    // an answer without head announces and keeps the cursor
    r.feed(130, 200, events(std::nullopt, {done("Floor 6")}));
    ASSERT_TRUE(r.poll());
    EXPECT_EQ(r.pills, QStringList{"Floor 6 done"});
    EXPECT_EQ(r.watch.cursor(), 130);
    r.feed(130, 200, events(-4, {}));
    ASSERT_TRUE(r.poll());
    EXPECT_EQ(r.watch.cursor(), -4); // back, as the server says
    r.feed(-4, 200, events(-4, {}));
    ASSERT_TRUE(r.poll());
    EXPECT_EQ(r.feedPath(), QStringLiteral("/api/_notch/events?since=-4"));
}

TEST(EventWatchPoll, AnAnswerWithoutHeadBeforeAnyCursorIsAFirstRead)
{
    SitesRig r;
    r.feed(std::nullopt, 200, events(std::nullopt, {done("Floor 1")}));
    ASSERT_TRUE(r.poll());
    EXPECT_TRUE(r.pills.isEmpty());
    EXPECT_FALSE(r.watch.cursor());
    ASSERT_TRUE(r.poll()); // still no baseline: the plain route again
    EXPECT_EQ(r.feedPath(), QStringLiteral("/api/_notch/events"));
    EXPECT_TRUE(r.pills.isEmpty());
    EXPECT_EQ(r.sent(kEvents), 2);
}

TEST(EventWatchPoll, PillsInOrderThenEachLoadedModelReloadsOnce)
{
    struct Case
    {
        const char* name;
        bool sitesLoaded;
        bool stockLoaded;
    };
    const Case cases[] = {
        {"both_loaded", true, true},
        {"only_sites", true, false},
        {"only_stock", false, true},
        {"neither", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SitesRig r;
        if (c.sitesLoaded) {
            ASSERT_TRUE(r.load());
        }
        if (c.stockLoaded) {
            ASSERT_TRUE(r.rig.wait([&] { return r.stock.load(); }));
        }
        r.feed(std::nullopt, 200, events(120, {}));
        ASSERT_TRUE(r.poll());
        r.rig.events->clear();
        r.feed(120, 200,
               events(123, {done("Floor 4"),
                            {{"kind", "sale.recorded"}},
                            {{"kind", "Phase.done"}},
                            {{"kind", "deal.signed"}},
                            done("Floor 5"),
                            {{"kind", "sale.recorded"}}}));
        ASSERT_TRUE(r.poll());
        EXPECT_EQ(r.pills, (QStringList{"Floor 4 done", "Floor 5 done"}));
        QStringList want{kEvents + QStringLiteral("?since=120")};
        if (c.sitesLoaded)
            want << kSites;
        if (c.stockLoaded)
            want << kSitesStock;
        EXPECT_EQ(*r.rig.events, want);
    }
}

TEST(EventWatchPoll, AFailedOrUnreadableAnswerKeepsTheCursorAndTheRoute)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"not_modified", 304, ""},
        {"undecodable", 200, R"({"head":125,"events":[{"kind":7}]})"},
        {"no_events", 200, R"({"head":125})"},
        {"server_error", 500, R"({"error":"Down"})"},
        {"signed_out", 401, R"({"error":"Not authorised"})"},
        {"older_server", 404, R"({"error":"Not found"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SitesRig r;
        ASSERT_TRUE(r.load());
        r.feed(std::nullopt, 200, events(120, {}));
        ASSERT_TRUE(r.poll());
        r.rig.answer("GET /api/_notch/events?since=120", c.status, c.body);
        ASSERT_TRUE(r.poll());
        EXPECT_EQ(r.watch.cursor(), 120);
        EXPECT_TRUE(r.pills.isEmpty());
        EXPECT_EQ(r.sent(kSites), 1);
        r.feed(120, 200, events(126, {done("Floor 4")}));
        ASSERT_TRUE(r.poll());
        EXPECT_EQ(r.feedPath(), QStringLiteral("/api/_notch/events?since=120"));
        EXPECT_EQ(r.pills, QStringList{"Floor 4 done"}); // nothing was lost
    }
    SitesRig lost;
    lost.feed(std::nullopt, 200, events(120, {}));
    ASSERT_TRUE(lost.poll());
    lost.rig.transport->lost.insert(kEvents + QStringLiteral("?since=120"), TovoWhy::timeout(8));
    ASSERT_TRUE(lost.poll());
    EXPECT_EQ(lost.watch.cursor(), 120);
}
