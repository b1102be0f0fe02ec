#include "Tovo/assist/TovoPost.h"

#include "Tovo/PostRig.h"
#include "Tovo/connection/KeshRoutes.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using namespace TovoPost;

const QString kRevoked = QStringLiteral("Session revoked by the server — sign in again");
const QString kExpired = QStringLiteral("Session expired after 30 days — sign in again");

TEST(TovoPostJson, Outcomes)
{
    struct Case
    {
        const char* name;
        const char* path = KeshRoutes::ask;
        int status = 200;
        const char* body = "{}";
        Out want;
        bool keepsSession = true;
        const char* expiresAt = "2099-01-01T00:00:00.000Z";
    };
    const Case cases[] = {
        {.name = "accepted_202_keeps_its_status",
         .status = 202,
         .body = R"({"queued":true})",
         .want = Object{{{"queued", true}}, 202}},
        {.name = "array_on_apply_is_an_older_server",
         .path = KeshRoutes::proposeApply,
         .body = "[]",
         .want = Failed{kOlderServer}},
        {.name = "not_found_on_apply_is_an_older_server",
         .path = KeshRoutes::proposeApply,
         .status = 404,
         .body = R"({"error":"Not found"})",
         .want = Failed{kOlderServer}},
        {.name = "stepup_401_keeps_the_session",
         .status = 401,
         .body = R"({"stepup":true,"error":"code"})",
         .want = StepUp{}},
        {.name = "plain_401_before_expiry_is_revoked",
         .status = 401,
         .body = R"({"error":"Bad token"})",
         .want = Failed{kRevoked},
         .keepsSession = false},
        {.name = "plain_401_after_expiry_is_expired",
         .status = 401,
         .body = R"({"error":"Bad token"})",
         .want = Failed{kExpired},
         .keepsSession = false,
         .expiresAt = "2001-01-01T00:00:00Z"},
        {.name = "plain_401_unreadable_expiry_is_revoked",
         .status = 401,
         .want = Failed{kRevoked},
         .keepsSession = false,
         .expiresAt = "soon"},
        {.name = "forbidden_shows_the_error_text",
         .status = 403,
         .body = R"({"error":"Owners only"})",
         .want = Failed{"Owners only"}},
        {.name = "empty_500_names_the_status",
         .status = 500,
         .body = "",
         .want = Failed{"HTTP 500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostRig rig(true, QString::fromLatin1(c.expiresAt));
        rig.answer((QByteArray("POST ") + c.path).constData(), c.status, c.body);
        const auto out = rig.await(json(*rig.hub, c.path, Json{{"q", "x"}}, 5));
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, c.want);
        EXPECT_EQ(rig.hub->session().has_value(), c.keepsSession);
        EXPECT_EQ(rig.vault->load().has_value(), c.keepsSession);
        EXPECT_EQ(rig.hub->client().built(), QStringList{QStringLiteral("POST ") + c.path});
    }
}

TEST(TovoPostJson, NothingIsBuiltWithoutASessionARouteOrValidText)
{
    PostRig signedOut;
    signedOut.hub->setSession(std::nullopt);
    EXPECT_EQ(signedOut.await(json(*signedOut.hub, KeshRoutes::ask, Json::object(), 5)),
              Out(Failed{kSignedOut}));

    PostRig unrouted(false);
    EXPECT_EQ(unrouted.await(json(*unrouted.hub, KeshRoutes::ask, Json::object(), 5)),
              Out(Failed{TovoWhy::tailscaleOff().sentence()}));

    PostRig badText;
    EXPECT_EQ(badText.await(json(*badText.hub, KeshRoutes::ask, Json{{"q", "\xff\xfe"}}, 5)),
              Out(Failed{kUnbuildable}));

    for (PostRig* rig : {&signedOut, &unrouted, &badText}) {
        EXPECT_TRUE(rig->hub->client().built().isEmpty());
        EXPECT_TRUE(rig->recorder->sent().isEmpty());
    }
    EXPECT_TRUE(unrouted.hub->session().has_value());
}

TEST(TovoPostJson, HeadersInOrderAndCompactBody)
{
    PostRig rig;
    rig.answer("POST /api/_notch/ask", 200, "{}");
    rig.await(json(*rig.hub, KeshRoutes::ask, Json{{"q", "hi"}, {"n", 2}}, 5));
    ASSERT_EQ(rig.recorder->sent().size(), 1);
    const HTTPRequest sent = rig.recorder->sent().front();
    QStringList names;
    for (const auto& header : sent.headers)
        names << header.first;
    EXPECT_EQ(names, QStringList({"User-Agent", "Accept", "Authorization", "Content-Type"}));
    EXPECT_EQ(sent.headers[2].second, "Bearer ZEP");
    EXPECT_EQ(sent.body, QByteArray(R"({"q":"hi","n":2})"));
}

TEST(TovoPostStepUp, SendsSixDigitsOnly)
{
    struct Case
    {
        const char* name;
        const char* typed;
        std::optional<const char*> sent; // none: nothing goes out
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"pairs_with_blanks", "12 34 56", "123456", std::nullopt},
        {"arabic_indic_digits_go_as_ascii", "١٢٣٤٥٦", "123456", std::nullopt},
        {"superscript_is_no_digit", "12²456", std::nullopt, kSixDigits},
        {"fraction_is_no_digit", "12½3456", "123456", std::nullopt},
        {"five_digits", "12345", std::nullopt, kSixDigits},
        {"seven_digits", "1234567", std::nullopt, kSixDigits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostRig rig;
        rig.answer("POST /api/_notch/stepup", 200, R"({"ok":false})");
        const auto got = rig.await(stepUp(*rig.hub, QString::fromUtf8(c.typed)));
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.want);
        if (!c.sent) {
            EXPECT_TRUE(rig.recorder->sent().isEmpty());
            continue;
        }
        ASSERT_EQ(rig.hub->client().built(), QStringList{"POST /api/_notch/stepup"});
        EXPECT_EQ(rig.body(), Json({{"code", *c.sent}}));
    }
}

TEST(TovoPostStepUp, ASecondStepUpIsAWrongCodeAndFailuresPassThrough)
{
    PostRig rig;
    rig.answer("POST /api/_notch/stepup", 401, R"({"stepup":true})");
    EXPECT_EQ(rig.await(stepUp(*rig.hub, "123456")).value_or(std::nullopt), kWrongCode);
    EXPECT_TRUE(rig.hub->session().has_value());
    rig.answer("POST /api/_notch/stepup", 429, R"({"error":"Too many tries"})");
    EXPECT_EQ(rig.await(stepUp(*rig.hub, "123456")).value_or(std::nullopt), "Too many tries");
}

} // namespace
