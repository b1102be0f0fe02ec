#include "Tovo/connection/KeshClient.h"

#include "TestPrint.h"
#include "Tovo/TovoPrint.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/PulseDTO.h"
#include "Tovo/connection/RepliesDTO.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/TovoAnswer.h"
#include "Tovo/connection/TovoSpin.h"
#include "Tovo/selftest/TovoSelfTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const TovoFail& fail, std::ostream* os)
{
    *os << fail.tag().toStdString();
}

inline void PrintTo(const TovoAnswer& answer, std::ostream* os)
{
    *os << answer.written().toStdString();
}

namespace {

using TovoSelfTest::json;
using TovoSelfTest::Recorder;
using Json = nlohmann::ordered_json;

// A client on the loopback test base over a recording transport.
struct KeshClientRig
{
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    KeshClient client{TovoSelfTest::local(), std::make_shared<SystemRouteProver>(), recorder};

    void answer(const QString& key, int status, const QString& body)
    {
        recorder->replies.insert(key, json(status, body));
    }

    template <class T> std::optional<T> await(QFuture<T> future)
    {
        std::optional<T> got;
        TovoSpin::wait(5, [&]() -> QFuture<void> {
            return future.then(&client, [&](const T& value) { got = value; });
        });
        return got;
    }

    QStringList headerNames(int request = 0) const
    {
        QStringList names;
        for (const auto& header : recorder->sent().value(request).headers)
            names.append(header.first);
        return names;
    }

    QString header(const QString& name, int request = 0) const
    {
        for (const auto& header : recorder->sent().value(request).headers) {
            if (header.first == name)
                return header.second;
        }
        return {};
    }
};

// ---- classification: the rows the self-test's table leaves to us

struct ClassifyCase
{
    const char* name;
    int status;
    const char* body;
    bool notchRoute;
    TovoAnswer want;
};

void PrintTo(const ClassifyCase& c, std::ostream* os)
{
    *os << c.name;
}

// An object whose one member is nested 100,000 arrays deep.
const std::string kDeepAnswer =
    R"({"ok":true,"deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}";

const ClassifyCase kClassifyCases[] = {
    {"nesting_past_the_limit_is_unreadable",
     200,
     kDeepAnswer.c_str(),
     false,
     {TovoFail::refused(200, "Unreadable answer")}},
    {"nesting_past_the_limit_on_a_notch_route",
     200,
     kDeepAnswer.c_str(),
     true,
     {TovoFail::olderServer()}},
    {"array_off_the_notch_routes_is_unreadable",
     200,
     "[]",
     false,
     {TovoFail::refused(200, "Unreadable answer")}},
    {"object_on_a_notch_route", 200, R"({"ok":true})", true, {Json::parse(R"({"ok":true})")}},
    {"object_off_the_notch_routes", 200, R"({"ok":true})", false, {Json::parse(R"({"ok":true})")}},
    {"success_keeps_its_object_even_with_an_error_key",
     201,
     R"({"error":"x"})",
     true,
     {Json::parse(R"({"error":"x"})")}},
    {"empty_204_on_a_notch_route", 204, "", true, {TovoFail::olderServer()}},
    {"404_off_the_notch_routes_is_refused",
     404,
     R"({"error":"Not found"})",
     false,
     {TovoFail::refused(404, "Not found")}},
    {"401_with_an_empty_body", 401, "", false, {TovoFail::signedOut("HTTP 401")}},
    {"401_stepup_off_the_notch_routes", 401, R"({"stepup":true})", false, {TovoFail::stepUp()}},
    {"401_stepup_false",
     401,
     R"({"error":"Gone","stepup":false})",
     true,
     {TovoFail::signedOut("Gone")}},
    {"401_stepup_as_text_is_no_stepup",
     401,
     R"({"stepup":"true"})",
     true,
     {TovoFail::signedOut("HTTP 401")}},
    {"403_stepup_is_an_ordinary_refusal",
     403,
     R"({"error":"No.","stepup":true})",
     true,
     {TovoFail::refused(403, "No.")}},
    {"500_not_json", 500, "<html>oops", true, {TovoFail::refused(500, "HTTP 500")}},
    {"error_that_is_not_text",
     409,
     R"({"error":{"code":1}})",
     true,
     {TovoFail::refused(409, "HTTP 409")}},
};

class Classify : public testing::TestWithParam<ClassifyCase>
{
};

TEST_P(Classify, ReadsTheAnswer)
{
    const ClassifyCase& c = GetParam();
    EXPECT_EQ(TovoAnswer::classify(json(c.status, QString::fromUtf8(c.body)), c.notchRoute),
              c.want);
}

INSTANTIATE_TEST_SUITE_P(TovoAnswer, Classify, testing::ValuesIn(kClassifyCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- login

struct LoginCase
{
    const char* name;
    int status;
    const char* body;
    const char* code = "123456";
    TovoResult<TovoSession> want;
    QStringList built = {"POST /auth/login"};
};

void PrintTo(const LoginCase& c, std::ostream* os)
{
    *os << c.name;
}

const QString kFull =
    "The server opened a full session instead of a notch session — refused and closed";
const QString kLabel = "127.0.0.1:4545 — local test server";

const LoginCase kLoginCases[] = {
    {.name = "notch_session",
     .status = 200,
     .body = R"({"token":"T","user":{"login":"srv","name":"Sam"},)"
             R"("session":{"scope":"notch","expiresAt":"2026-11-07T00:00:00.000Z"}})",
     .want = TovoSession{"T", "srv", "Sam", "2026-11-07T00:00:00.000Z", std::nullopt, kLabel}},
    {.name = "no_user_gives_the_typed_login_twice",
     .status = 200,
     .body = R"({"token":"T","session":{"scope":"notch"}})",
     .want = TovoSession{"T", "typed", "typed", "", std::nullopt, kLabel}},
    {.name = "user_login_without_name_keeps_the_typed_login_as_name",
     .status = 200,
     .body = R"({"token":"T","user":{"login":"srv"},"session":{"scope":"notch"}})",
     .want = TovoSession{"T", "srv", "typed", "", std::nullopt, kLabel}},
    {.name = "other_scope_is_closed",
     .status = 200,
     .body = R"({"token":"T","session":{"scope":"full"}})",
     .want = TovoFail::refused(200, kFull),
     .built = {"POST /auth/login", "POST /auth/logout"}},
    {.name = "no_session_object_is_closed",
     .status = 200,
     .body = R"({"token":"T"})",
     .want = TovoFail::refused(200, kFull),
     .built = {"POST /auth/login", "POST /auth/logout"}},
    {.name = "need_code_without_a_code",
     .status = 401,
     .body = R"({"error":"Code requis","needCode":true})",
     .code = "",
     .want = TovoFail::refused(401, "Six-digit code required.")},
    {.name = "need_code_with_a_code",
     .status = 401,
     .body = R"({"error":"Code à six chiffres incorrect.","needCode":true})",
     .want = TovoFail::refused(401, "Wrong six-digit code.")},
    {.name = "need_code_false",
     .status = 401,
     .body = R"({"error":"Mauvais","needCode":false})",
     .want = TovoFail::refused(401, "Wrong identifier or password.")},
    {.name = "401_without_body",
     .status = 401,
     .body = "",
     .want = TovoFail::refused(401, "Wrong identifier or password.")},
    {.name = "token_not_text",
     .status = 200,
     .body = R"({"token":5,"session":{"scope":"notch"}})",
     .want = TovoFail::refused(200, "HTTP 200")},
    {.name = "200_not_json",
     .status = 200,
     .body = "welcome",
     .want = TovoFail::refused(200, "HTTP 200")},
    {.name = "server_error_text",
     .status = 429,
     .body = R"({"error":"Too many attempts"})",
     .want = TovoFail::refused(429, "Too many attempts")},
};

class Login : public testing::TestWithParam<LoginCase>
{
};

TEST_P(Login, ReadsTheAnswer)
{
    const LoginCase& c = GetParam();
    KeshClientRig rig;
    rig.answer("POST /auth/login", c.status, QString::fromUtf8(c.body));
    const auto got = rig.await(rig.client.login("typed", "secret", QString::fromUtf8(c.code)));
    ASSERT_TRUE(got);
    EXPECT_EQ(resultTag(*got), resultTag(c.want));
    EXPECT_EQ(*got, c.want);
    EXPECT_EQ(rig.client.built(), c.built);
}

INSTANTIATE_TEST_SUITE_P(KeshClient, Login, testing::ValuesIn(kLoginCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(KeshClient, LoginSendsItsFourKeysAndClosesAFullSessionWithItsToken)
{
    KeshClientRig rig;
    rig.answer("POST /auth/login", 200, R"({"token":"FULL-T","session":{"scope":""}})");
    ASSERT_TRUE(rig.await(rig.client.login("o", "pw", "000000")));
    const auto sent = rig.recorder->sent();
    ASSERT_EQ(sent.size(), 2);
    const Json body = Json::parse(sent[0].body.value_or(QByteArray()).toStdString());
    EXPECT_EQ(body,
              Json::parse(R"({"login":"o","password":"pw","code":"000000","client":"brisel"})"));
    EXPECT_EQ(rig.headerNames(0), (QStringList{"User-Agent", "Accept", "Content-Type"}));
    EXPECT_EQ(sent[1].path, "/auth/logout");
    EXPECT_EQ(rig.header("Authorization", 1), "Bearer FULL-T");
}

// ---- header order

TEST(KeshClient, HeaderOrderPerCall)
{
    KeshClientRig rig;
    rig.answer("GET /auth/state", 200, R"({"notch":1})");
    rig.answer("GET /api/_notch/hello", 200, R"({})");
    rig.answer("POST /auth/logout", 200, R"({})");
    rig.answer("POST /api/_notch/replies/m1/done", 200, R"({"ok":true})");
    rig.answer("GET /api/_notch/pulse", 200, R"({})");
    ASSERT_TRUE(rig.await(rig.client.state()));
    ASSERT_TRUE(rig.await(rig.client.hello("T")));
    ASSERT_TRUE(rig.await(rig.client.logout("T")));
    ASSERT_TRUE(rig.await(rig.client.markHandled("m1", "T")));
    ASSERT_TRUE(rig.await(rig.client.fetch<PulseDTO>(KeshRoutes::pulse, "T", "\"v1\"")));

    const QStringList base{"User-Agent", "Accept"};
    EXPECT_EQ(rig.headerNames(0), base);
    EXPECT_EQ(rig.headerNames(1), base + QStringList{"Authorization"});
    EXPECT_EQ(rig.headerNames(2), base + QStringList{"Authorization"});
    EXPECT_EQ(rig.headerNames(3), (base + QStringList{"Authorization", "Content-Type"}));
    EXPECT_EQ(rig.headerNames(4), (base + QStringList{"Authorization", "If-None-Match"}));
    EXPECT_EQ(rig.header("Authorization", 1), "Bearer T");
    EXPECT_EQ(rig.header("Content-Type", 3), "application/json");
    EXPECT_EQ(rig.recorder->sent()[3].body, QByteArray("{}"));
    EXPECT_EQ(rig.recorder->sent()[2].body, std::nullopt);
    EXPECT_TRUE(rig.header("User-Agent").startsWith("Brisel/"));
    EXPECT_TRUE(rig.header("User-Agent").endsWith(" (Tamrish; Mac)"));
    EXPECT_EQ(rig.client.built(),
              (QStringList{"GET /auth/state", "GET /api/_notch/hello", "POST /auth/logout",
                           "POST /api/_notch/replies/m1/done", "GET /api/_notch/pulse"}));
}

TEST(KeshClient, StateAndHelloReadings)
{
    KeshClientRig rig;
    struct Row
    {
        const char* body;
        TovoResult<AuthState> want;
    };
    const Row rows[] = {
        {R"({"notch":1,"loginRequired":true})", AuthState{1, true}},
        {R"({"notch":2,"loginRequired":false})", AuthState{2, false}},
        {R"({"notch":1})", AuthState{1, true}},
        {R"({"notch":1,"loginRequired":"no"})", AuthState{1, true}},
        {R"({"notch":0})", TovoFail::olderServer()},
        {R"({"notch":"1"})", TovoFail::olderServer()},
        {R"({"notch":-3})", TovoFail::olderServer()},
        {"[]", TovoFail::refused(200, "Unreadable answer")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        rig.answer("GET /auth/state", 200, row.body);
        const auto got = rig.await(rig.client.state());
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, row.want);
    }

    rig.answer("GET /api/_notch/hello", 200,
               R"({"me":{"name":"Sam","login":"srv"},"session":{"id":"s9","expiresAt":"E"},)"
               R"("features":{"wait":true,"hello":true,"slip":false,"who":1}})");
    const auto hello = rig.await(rig.client.hello("T"));
    ASSERT_TRUE(hello);
    EXPECT_EQ(*hello,
              (TovoResult<TovoHello>(TovoHello{"Sam", "srv", "s9", "E", {"hello", "wait"}})));

    rig.answer("GET /api/_notch/hello", 404, R"({"error":"Not found"})");
    const auto older = rig.await(rig.client.hello("T"));
    ASSERT_TRUE(older);
    EXPECT_EQ(*older, (TovoResult<TovoHello>(TovoFail::olderServer())));
}

// ---- segment, whoPath, routes

TEST(KeshClient, SegmentKeepsOnlySafeCharacters)
{
    struct Row
    {
        QString id;
        QString want;
    };
    const Row rows[] = {
        {"m1", "m1"},  {"m1/../x", "m1x"}, {"A-b_9", "A-b_9"}, {"a.b?c=d%2F e#f", "abcd2Fef"},
        {"é١٢x", "x"}, // letters and digits outside ASCII go
        {"../", ""},   {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KeshClient::segment(row.id), row.want) << row.id.toStdString();
}

TEST(KeshClient, WhoPathEncodesTheQueryAsOneParameter)
{
    struct Row
    {
        QString q;
        QString kind;
        QString want;
    };
    const Row rows[] = {
        {"+33 612", "phone", "/api/_notch/who?q=%2B33%20612&kind=phone"},
        {"Tarek Pseudo", "name", "/api/_notch/who?q=Tarek%20Pseudo&kind=name"},
        {"a&kind=dov", "name", "/api/_notch/who?q=a%26kind%3Ddov&kind=name"},
        {"x/y?z#w", "receipt", "/api/_notch/who?q=x%2Fy%3Fz%23w&kind=receipt"},
        {"-._~!$'()*,;:@", "dov", "/api/_notch/who?q=-._~!$'()*,;:@&kind=dov"},
        {"Léa سمير", "name", "/api/_notch/who?q=L%C3%A9a%20%D8%B3%D9%85%D9%8A%D8%B1&kind=name"},
        {"%", "name", "/api/_notch/who?q=%25&kind=name"},
        {"", "name", "/api/_notch/who?q=&kind=name"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KeshClient::whoPath(row.q, row.kind), row.want) << row.q.toStdString();
}

TEST(KeshRoutes, IdsStayInTheirSegment)
{
    EXPECT_EQ(KeshRoutes::replyLink("m1/../x"), "/api/_notch/replies/m1x/link");
    EXPECT_EQ(KeshRoutes::replyDone("./"), std::nullopt);
    EXPECT_EQ(KeshRoutes::leadOpened(42), "/api/_notch/leads/42/opened");
    EXPECT_EQ(KeshRoutes::mission("mi_7"), "/api/_notch/missions/mi_7");
    EXPECT_EQ(KeshRoutes::mission("../auth/logout?x#y"),
              "/api/_notch/missions/..%2Fauth%2Flogout%3Fx%23y");
    EXPECT_EQ(KeshRoutes::mission(".."), std::nullopt);
    EXPECT_EQ(KeshRoutes::mission(""), std::nullopt);
    EXPECT_EQ(KeshRoutes::eventsSince(std::nullopt), "/api/_notch/events");
    EXPECT_EQ(KeshRoutes::eventsSince(17), "/api/_notch/events?since=17");
    EXPECT_TRUE(KeshRoutes::notchRoute(KeshRoutes::proposeApply));
    EXPECT_FALSE(KeshRoutes::notchRoute(KeshRoutes::authLogout));
}

// ---- markHandled

TEST(KeshClient, MarkHandled)
{
    struct Row
    {
        const char* name;
        int status;
        const char* body;
        TovoResult<std::monostate> want;
    };
    const Row rows[] = {
        {"object", 200, R"({"ok":true})", std::monostate{}},
        {"not_an_object", 200, "[]", TovoFail::olderServer()},
        {"stepup", 401, R"({"stepup":true})", TovoFail::stepUp()},
        {"signed_out", 401, R"({"error":"Not authorised"})", TovoFail::signedOut("Not authorised")},
        {"refused", 409, R"({"error":"Already"})", TovoFail::refused(409, "Already")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeshClientRig rig;
        rig.answer("POST /api/_notch/replies/m1x/done", row.status, row.body);
        const auto got = rig.await(rig.client.markHandled("m1/../x", "T"));
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, row.want);
        EXPECT_EQ(rig.client.built(), QStringList{"POST /api/_notch/replies/m1x/done"});
    }
}

TEST(KeshClient, MarkHandledOfAnIdWithNothingSafeSendsNothing)
{
    KeshClientRig rig;
    const auto got = rig.await(rig.client.markHandled("/../?", "T"));
    ASSERT_TRUE(got);
    ASSERT_TRUE(std::holds_alternative<TovoFail>(*got));
    EXPECT_EQ(std::get<TovoFail>(*got).kind, TovoFail::Kind::refused);
    EXPECT_TRUE(rig.client.built().isEmpty());
    EXPECT_TRUE(rig.recorder->sent().isEmpty());
}

TEST(KeshClient, MarkHandledWithoutTunnelBuildsNothing)
{
    const auto recorder = std::make_shared<Recorder>();
    KeshClient client(TovoBase::production(),
                      std::make_shared<SystemRouteProver>([] { return QList<IfAddr>{}; }),
                      recorder);
    std::optional<TovoResult<std::monostate>> got;
    TovoSpin::wait(5, [&]() -> QFuture<void> {
        return client.markHandled("m1", "T").then(
            &client, [&](const TovoResult<std::monostate>& r) { got = r; });
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(resultTag(*got), "unreachable(" + TovoWhy::tailscaleOff().sentence() + ")");
    EXPECT_TRUE(client.built().isEmpty());
    EXPECT_TRUE(recorder->sent().isEmpty());
}

// ---- fetch

TEST(KeshClientFetch, EtagIsSentLastAndKeptAsReceived)
{
    KeshClientRig rig;
    HTTPResponse answer = json(200, R"({"today":"2026-12-16"})");
    answer.headers.insert("ETag", "W/\"p-42\"");
    rig.recorder->replies.insert("GET /api/_notch/pulse", answer);

    const auto first = rig.await(rig.client.fetch<PulseDTO>(KeshRoutes::pulse, "T", std::nullopt));
    ASSERT_TRUE(first);
    const auto* ok = std::get_if<TovoFetched<PulseDTO>>(&*first);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->record.today, "2026-12-16");
    EXPECT_EQ(ok->etag, "W/\"p-42\"");
    EXPECT_FALSE(rig.headerNames(0).contains("If-None-Match"));

    ASSERT_TRUE(rig.await(rig.client.fetch<PulseDTO>(KeshRoutes::pulse, "T", ok->etag)));
    EXPECT_EQ(rig.headerNames(1).last(), "If-None-Match");
    EXPECT_EQ(rig.header("If-None-Match", 1), "W/\"p-42\"");
}

TEST(KeshClientFetch, Outcomes)
{
    struct Row
    {
        const char* name;
        int status;
        const char* body;
        TovoFetch<PulseDTO> want;
    };
    const Row rows[] = {
        {"not_modified_without_etag", 304, "", TovoNotModified{}},
        {"not_modified_body_never_read", 304, R"({"today":5})", TovoNotModified{}},
        {"array_on_an_api_path", 200, "[]", TovoFail::olderServer()},
        {"404", 404, R"({"error":"Not found"})", TovoFail::olderServer()},
        {"signed_out", 401, R"({"error":"Expired"})", TovoFail::signedOut("Expired")},
        {"step_up", 401, R"({"stepup":true})", TovoFail::stepUp()},
        {"wrong_type", 200, R"({"today":20261216})",
         TovoFail::refused(200, "Unreadable answer from the server")},
        {"wrong_nested_type", 203, R"({"waiting":{"replies":true}})",
         TovoFail::refused(203, "Unreadable answer from the server")},
        {"no_etag", 200, R"({})", TovoFetched<PulseDTO>{PulseDTO{}, std::nullopt}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeshClientRig rig;
        rig.answer("GET /api/_notch/pulse", row.status, row.body);
        const auto got =
            rig.await(rig.client.fetch<PulseDTO>(KeshRoutes::pulse, "T", std::nullopt));
        ASSERT_TRUE(got);
        EXPECT_TRUE(*got == row.want);
    }
}

TEST(KeshClientFetch, BuiltKeepsTheQueryAndAMissingRouteBuildsNothing)
{
    KeshClientRig rig;
    const QString path = KeshClient::whoPath("+33 6", "phone");
    rig.answer("GET " + path, 200, R"({"q":null,"match":null,"candidates":[]})");
    const auto who = rig.await(rig.client.fetch<RepliesDTO>(path, "T", std::nullopt));
    ASSERT_TRUE(who);
    // a who answer is no replies list: rows are required
    EXPECT_TRUE(*who ==
                TovoFetch<RepliesDTO>(TovoFail::refused(200, "Unreadable answer from the server")));
    EXPECT_EQ(rig.client.built(), QStringList{"GET /api/_notch/who?q=%2B33%206&kind=phone"});

    const auto recorder = std::make_shared<Recorder>();
    KeshClient offline(TovoBase::production(),
                       std::make_shared<SystemRouteProver>([] { return QList<IfAddr>{}; }),
                       recorder);
    std::optional<TovoFetch<PulseDTO>> got;
    TovoSpin::wait(5, [&]() -> QFuture<void> {
        return offline.fetch<PulseDTO>(KeshRoutes::pulse, "T", "\"e\"")
            .then(&offline, [&](const TovoFetch<PulseDTO>& r) { got = r; });
    });
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == TovoFetch<PulseDTO>(TovoFail::unreachable(TovoWhy::tailscaleOff())));
    EXPECT_TRUE(offline.built().isEmpty());
    EXPECT_TRUE(recorder->sent().isEmpty());
}

} // namespace
