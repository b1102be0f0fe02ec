// The web enquiries over a scripted server and a clock of the test's own:
// which reads announce which enquiries, the age words, reaching the buyer
// through the server's link, and marking an enquiry contacted.
#include "TestPrint.h"
#include "Tovo/HubRig.h"
#include "Tovo/sales/LeadRules.h"
#include "Tovo/sales/LeadWatch.h"
#include "Tovo/sales/LeadsDTO.h"
#include "base/Json.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QDateTime kNow(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);
const QString kLeads = QStringLiteral("GET /api/_notch/leads");
const QString kLink = QStringLiteral("GET /api/_notch/leads/7/link");
const QString kOpened = QStringLiteral("POST /api/_notch/leads/7/opened");
const QString kContacted = QStringLiteral("POST /api/_notch/leads/7/contacted");

QString minutesAgo(int minutes)
{
    return kNow.addSecs(-60 * minutes).toString(Qt::ISODateWithMs);
}

using Json = nlohmann::ordered_json;

// One row of a leads answer; no time when `received` is null.
Json row(qint64 id, const Json& received, bool contacted = false)
{
    Json r = {{"id", id}, {"name", "Buyer " + std::to_string(id)}};
    if (!received.is_null())
        r["receivedAt"] = received;
    if (contacted)
        r["contactedAt"] = "2026-10-08T08:58:00Z";
    return r;
}

Json at(int minutes)
{
    return minutesAgo(minutes).toStdString();
}

LeadDTO lead7(bool phone = true, bool email = true)
{
    return LeadDTO{.id = 7,
                   .name = QStringLiteral("Nadia Kerr"),
                   .receivedAt = minutesAgo(5),
                   .hasPhone = phone,
                   .hasEmail = email};
}

// A watch on a signed-in hub over a scripted server; the pills it announces
// are kept in order, the links it opens too.
struct WatchRig
{
    HubRig rig;
    LeadWatch watch{*rig.hub};
    QList<qint64> announced;
    QList<QUrl> opened;
    bool screenShared = false;

    explicit WatchRig(const TovoBase& base = TovoSelfTest::local(),
                      std::shared_ptr<RouteProving> prover = std::make_shared<SystemRouteProver>())
        : rig(false, base, std::move(prover))
    {
        rig.hub->setSession(TovoSession{"ZEP", "owner.test", "Test Owner",
                                        "2099-01-01T00:00:00.000Z", QStringLiteral("S1"), "b"});
        rig.hub->setStatus(TovoStatus::signedIn());
        rig.hub->setFeatures({QStringLiteral("leads"), QStringLiteral("pulse")});
        watch.now = [] { return kNow; };
        watch.onLead = [this](const LeadDTO& lead) { announced.append(lead.id); };
        watch.sharing = [this] { return screenShared; };
        watch.open = [this](const QUrl& url) { opened.append(url); };
    }

    void leadsAnswer(const std::vector<Json>& rows)
    {
        Json body = Json::object();
        body["rows"] = Json::array();
        for (const Json& r : rows)
            body["rows"].push_back(r);
        rig.answer("GET /api/_notch/leads", 200, body.dump().c_str());
    }
    bool poll()
    {
        return rig.wait([this] { return watch.poll(QStringLiteral("ZEP")); });
    }
    std::optional<QString> await(QFuture<std::optional<QString>> future)
    {
        std::optional<QString> got;
        EXPECT_TRUE(rig.wait([&] {
            return future.then(&watch, [&got](const std::optional<QString>& s) { got = s; });
        }));
        return got;
    }
    qsizetype sent(const QString& key) const { return rig.events->count(key); }
};

} // namespace

TEST(LeadWatchPoll, AnnouncesTheLastHourFirstThenOnlyNewIds)
{
    WatchRig r;
    // 10 min and 2 h ago open, 5 min ago contacted, one without a time
    r.leadsAnswer({row(1, at(10)), row(2, at(120)), row(3, at(5), true), row(4, nullptr)});
    ASSERT_TRUE(r.poll());
    EXPECT_EQ(r.announced, QList<qint64>{1});
    EXPECT_EQ(r.watch.seen(), (QSet<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(r.watch.rows().size(), 4); // the contacted one is kept as the server sent it

    const HTTPRequest& sent = r.rig.transport->sent.last();
    EXPECT_EQ(sent.path, QStringLiteral("/api/_notch/leads"));
    EXPECT_TRUE(
        sent.headers.contains({QStringLiteral("Authorization"), QStringLiteral("Bearer ZEP")}));
    for (const auto& [name, value] : sent.headers)
        EXPECT_NE(name.toLower(), QStringLiteral("if-none-match"));

    // a minute ago, and a new one whose time reads as nothing: both new ids
    r.announced.clear();
    r.leadsAnswer({row(1, at(10)), row(2, at(120)), row(3, at(5), true), row(4, nullptr),
                   row(5, at(1)), row(6, "yesterday")});
    ASSERT_TRUE(r.poll());
    EXPECT_EQ(r.announced, (QList<qint64>{5, 6}));

    r.announced.clear();
    ASSERT_TRUE(r.poll());
    EXPECT_TRUE(r.announced.isEmpty());
    EXPECT_EQ(r.sent(kLeads), 3);
}

TEST(LeadWatchPoll, WithoutTheFeatureSendsNothing)
{
    WatchRig r;
    r.rig.hub->setFeatures({QStringLiteral("pulse")});
    r.leadsAnswer({row(1, at(10))});
    ASSERT_TRUE(r.poll());
    EXPECT_TRUE(r.rig.events->isEmpty()) << r.rig.events->join(", ").toStdString();
    EXPECT_FALSE(r.watch.seen());
    EXPECT_TRUE(r.announced.isEmpty());
}

TEST(LeadWatchPoll, AnswerThatGivesNoRowsChangesNothing)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"id_not_a_number", 200, R"({"rows":[{"id":"9","receivedAt":"2026-10-08T08:59:00Z"}]})"},
        {"no_rows", 200, R"({"intake":true})"},
        {"flag_not_a_bool", 200, R"({"rows":[{"id":9,"hasPhone":"yes"}]})"},
        {"not_modified", 304, ""},
        {"server_error", 500, R"({"error":"Down"})"},
        {"older_server", 404, R"({"error":"Not found"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchRig r;
        r.leadsAnswer({row(1, at(10))});
        ASSERT_TRUE(r.poll());
        r.announced.clear();
        QSignalSpy rowsChanged(&r.watch, &LeadWatch::rowsChanged);
        r.rig.answer("GET /api/_notch/leads", c.status, c.body);
        ASSERT_TRUE(r.poll());
        EXPECT_TRUE(r.announced.isEmpty());
        EXPECT_EQ(r.watch.seen(), QSet<qint64>{1});
        EXPECT_EQ(r.watch.rows().size(), 1);
        EXPECT_EQ(rowsChanged.count(), 0);
    }
    // nothing read yet: a bad first answer leaves the watch as launched
    WatchRig fresh;
    fresh.rig.answer("GET /api/_notch/leads", 200, R"({"rows":[{"id":1.5}]})");
    ASSERT_TRUE(fresh.poll());
    EXPECT_FALSE(fresh.watch.seen());
}

TEST(LeadRules, AgeWords)
{
    struct Case
    {
        const char* name;
        std::optional<QString> at;
        QString want;
    };
    const Case cases[] = {
        {"twenty_seconds", kNow.addSecs(-20).toString(Qt::ISODate), "just now"},
        {"seven_minutes", kNow.addSecs(-420).toString(Qt::ISODate), "7 min ago"},
        {"fifty_nine_minutes", minutesAgo(59), "59 min ago"},
        {"three_hours", kNow.addSecs(-10800).toString(Qt::ISODate), "3 h ago"},
        {"last_minute_of_hours", minutesAgo(2879), "47 h ago"},
        {"two_days_at_2880_minutes", minutesAgo(2880), "2 days ago"},
        {"in_the_future", kNow.addSecs(3600).toString(Qt::ISODate), "just now"},
        {"site_form", QStringLiteral("2026-10-08 08:30:00"), "30 min ago"},
        {"no_time", std::nullopt, "—"},
        {"unreadable", QStringLiteral("soon"), "—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeadRules::ago(c.at, kNow), c.want);
    }
}

TEST(LeadRules, DateForms)
{
    const QDateTime instant(QDate(2026, 10, 8), QTime(10, 31), Qt::UTC);
    struct Case
    {
        const char* name;
        QString text;
        std::optional<QDateTime> want;
    };
    const Case cases[] = {
        {"site_form_in_utc", "2026-10-08 10:31:00", instant},
        {"internet_with_fraction", "2026-10-08T10:31:00.000Z", instant},
        {"internet_without_fraction", "2026-10-08T12:31:00+02:00", instant},
        {"characters_after_the_19", "2026-10-08 10:31:00.5 Europe/Paris", instant},
        {"empty", "", std::nullopt},
        {"no_zone", "2026-10-08T10:31:00", std::nullopt},
        {"no_month_13", "2026-13-08 10:31:00", std::nullopt},
        {"short", "2026-10-08 10:31", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeadRules::date(c.text), c.want);
    }
    EXPECT_FALSE(LeadRules::date(std::nullopt));
}

TEST(LeadWatchReach, OpensOnlyWebAndWhatsAppLinks)
{
    struct Case
    {
        const char* name;
        const char* body;
        bool whatsapp = true;
        std::optional<QString> opens; // none: nothing opens and no opened mark
        std::optional<QString> note;
    };
    const QString noPhone = QStringLiteral("No phone on this enquiry");
    const QString noEmail = QStringLiteral("No e-mail on this enquiry");
    // clang-format off
    const Case cases[] = {
        {.name = "https", .body = R"({"waLink":"https://wa.me/33612345678"})", .opens = "https://wa.me/33612345678"},
        {.name = "whatsapp_scheme", .body = R"({"waLink":"whatsapp://send?phone=33612345678"})", .opens = "whatsapp://send?phone=33612345678"},
        {.name = "file_link", .body = R"({"waLink":"file:///usr/bin/xterm"})", .note = noPhone},
        {.name = "desktop_entry", .body = R"({"waLink":"/usr/share/applications/xterm.desktop"})", .note = noPhone},
        {.name = "other_scheme", .body = R"({"waLink":"smb://host/share"})", .note = noPhone},
        {.name = "unreadable", .body = R"({"waLink":"https://wa me/%zz"})", .note = noPhone},
        {.name = "no_link", .body = R"({"email":"a@b.test"})", .note = noPhone},
        {.name = "mail_draft", .body = R"({"email":"nadia+home@b.test"})", .whatsapp = false, .opens = "mailto:nadia+home@b.test"},
        {.name = "mail_cannot_add_fields", .body = R"({"email":"a@b.test?bcc=x@y.test"})", .whatsapp = false, .opens = "mailto:a@b.test%3Fbcc=x@y.test"},
        {.name = "no_address", .body = R"({"waLink":"https://wa.me/1"})", .whatsapp = false, .note = noEmail},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchRig r;
        r.rig.answer("GET /api/_notch/leads/7/link", 200, c.body);
        r.rig.answer("POST /api/_notch/leads/7/opened", 200, R"({"ok":true})");
        EXPECT_EQ(r.await(r.watch.reach(lead7(), c.whatsapp)), c.note);
        EXPECT_EQ(r.sent(kLink), 1);
        if (c.opens) {
            ASSERT_EQ(r.opened.size(), 1);
            EXPECT_EQ(r.opened.front().toString(QUrl::FullyEncoded), *c.opens);
            EXPECT_EQ(r.sent(kOpened), 1);
        } else {
            EXPECT_TRUE(r.opened.isEmpty());
            EXPECT_EQ(r.sent(kOpened), 0);
        }
    }
}

TEST(LeadWatchReach, RefusalsAndFailures)
{
    struct Case
    {
        const char* name;
        int status = 0; // 0: the link is not answered
        const char* body = "";
        bool shared = false;
        bool session = true;
        QString note;
        int linkRequests = 1;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "while_sharing", .shared = true, .note = "Not while you are sharing your screen", .linkRequests = 0},
        {.name = "signed_out_here", .session = false, .note = "Signed out — sign in", .linkRequests = 0},
        {.name = "server_signs_out", .status = 401, .body = R"({"error":"Not authorised"})", .note = "Signed out — sign in"},
        {.name = "refused_as_written", .status = 409, .body = R"({"error":"Lead archived"})", .note = "Lead archived"},
        {.name = "older_server", .status = 404, .body = R"({"error":"Not found"})", .note = "Server not updated yet"},
        {.name = "step_up", .status = 401, .body = R"({"stepup":true})", .note = "Needs your six-digit code — open TOVO… to confirm"},
        {.name = "unreadable_answer", .status = 200, .body = R"({"waLink":12})", .note = "Unreadable answer from the server"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchRig r;
        r.screenShared = c.shared;
        if (!c.session)
            r.rig.hub->setSession(std::nullopt);
        if (c.status)
            r.rig.answer("GET /api/_notch/leads/7/link", c.status, c.body);
        EXPECT_EQ(r.await(r.watch.reach(lead7(), true)), std::optional<QString>(c.note));
        EXPECT_EQ(r.sent(kLink), c.linkRequests);
        EXPECT_EQ(r.sent(kOpened), 0);
        EXPECT_TRUE(r.opened.isEmpty());
    }
    // no answer at all: the route's own reason
    WatchRig lost;
    lost.rig.transport->lost.insert(kLink, TovoWhy::timeout(8));
    EXPECT_EQ(lost.await(lost.watch.reach(lead7(), true)), TovoWhy::timeout(8).sentence());
}

TEST(LeadWatchContacted, RemovesTheRowForGood)
{
    WatchRig r;
    r.leadsAnswer({row(6, at(30)), row(7, at(20)), row(8, at(10))});
    ASSERT_TRUE(r.poll());
    r.announced.clear();
    r.rig.answer("POST /api/_notch/leads/7/contacted", 200, R"({"ok":true})");
    QSignalSpy rowsChanged(&r.watch, &LeadWatch::rowsChanged);
    EXPECT_EQ(r.await(r.watch.contacted(lead7())), std::nullopt);
    EXPECT_EQ(rowsChanged.count(), 1);
    ASSERT_EQ(r.watch.rows().size(), 2);
    EXPECT_EQ(r.watch.rows().at(0).id, 6);
    EXPECT_EQ(r.watch.rows().at(1).id, 8);
    EXPECT_FALSE(r.watch.lead(7));
    const HTTPRequest& mark = r.rig.transport->sent.last();
    EXPECT_EQ(mark.body, QByteArrayLiteral("{}"));

    // the server still lists it, not yet contacted: it never comes back as a pill
    r.leadsAnswer({row(6, at(30)), row(7, at(20)), row(8, at(10))});
    ASSERT_TRUE(r.poll());
    EXPECT_TRUE(r.announced.isEmpty());
    EXPECT_TRUE(r.watch.lead(7));
}

TEST(LeadWatchContacted, FailuresKeepTheRowAndSayWhy)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        QString note;
    };
    const Case cases[] = {
        {"signed_out", 401, R"({"error":"Not authorised"})", "Signed out — sign in"},
        {"refused", 409, R"({"error":"Already contacted by Sam"})", "Already contacted by Sam"},
        {"older_server", 404, R"({"error":"Not found"})", "Server not updated yet"},
        {"step_up", 401, R"({"stepup":true})", "Needs your six-digit code — open TOVO… to confirm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchRig r;
        r.leadsAnswer({row(7, at(20))});
        ASSERT_TRUE(r.poll());
        r.rig.answer("POST /api/_notch/leads/7/contacted", c.status, c.body);
        EXPECT_EQ(r.await(r.watch.contacted(lead7())), std::optional<QString>(c.note));
        EXPECT_TRUE(r.watch.lead(7));
    }
    WatchRig signedOut;
    signedOut.rig.hub->setSession(std::nullopt);
    EXPECT_EQ(signedOut.await(signedOut.watch.contacted(lead7())),
              std::optional<QString>("Signed out — sign in"));
    EXPECT_EQ(signedOut.sent(kContacted), 0);
}

TEST(LeadWatchContacted, WithoutARouteNothingIsBuilt)
{
    WatchRig r(TovoBase::production(),
               std::make_shared<SystemRouteProver>([] { return QList<IfAddr>{}; }));
    EXPECT_EQ(r.await(r.watch.contacted(lead7())), TovoWhy::tailscaleOff().sentence());
    EXPECT_TRUE(r.rig.hub->client().built().isEmpty());
    EXPECT_TRUE(r.rig.transport->sent.isEmpty());
}

TEST(LeadRecords, DecodeStrictlyAndKeepEveryField)
{
    const auto answer = LeadsDTO::fromJson(Json::parse(
        R"({"intake":true,"rows":[{"id":7,"name":"Nadia","project":"Cedar Court","message":"Hi",)"
        R"("source":"site","page":"/cedar","receivedAt":"2026-10-08 08:55:00","openedAt":null,)"
        R"("hasPhone":true,"hasEmail":false,"extra":[1]}]})"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->intake, true);
    ASSERT_EQ(answer->rows.size(), 1);
    const LeadDTO& lead = answer->rows.front();
    EXPECT_EQ(lead.id, 7);
    EXPECT_EQ(lead.page, QStringLiteral("/cedar"));
    EXPECT_FALSE(lead.openedAt);
    EXPECT_FALSE(lead.contactedAt);
    EXPECT_EQ(lead.hasEmail, false);
    EXPECT_FALSE(LeadsDTO::fromJson(Json::parse(R"({"rows":[{"name":"no id"}]})")));
    EXPECT_FALSE(LeadLinkDTO::fromJson(Json::parse(R"({"email":false})")));
}
