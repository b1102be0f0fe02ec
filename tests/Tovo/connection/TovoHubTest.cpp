#include "Tovo/connection/TovoHub.h"

#include "TestPrint.h"
#include "Tovo/HubRig.h"
#include "Tovo/connection/KeychainVault.h"
#include "fakes/FakeKeychain.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const char* const kServerNode = "kesh.tail0test.ts.net.";

TEST(TovoHubSignIn, SendsWhoisStateLoginHelloThenSaves)
{
    HubRig rig(true);
    rig.serverSignsIn();
    rig.whoisAnswer = whoisOf("nTEST1", kServerNode, R"("tag:server")");
    int signedIn = 0;
    rig.hub->onSignedIn = [&] { ++signedIn; };

    ASSERT_TRUE(rig.signIn("  owner.test\n", "pw", "12 34 56"));

    EXPECT_EQ(*rig.events, (QStringList{"whois", "GET /auth/state", "POST /auth/login",
                                        "GET /api/_notch/hello", "save"}));
    EXPECT_EQ(rig.hub->status(), TovoStatus::signedIn());
    EXPECT_EQ(signedIn, 1);
    // the hello's name, expiry and id win over the login's
    const TovoSession want{"ZEP",
                           "owner.test",
                           "Owner",
                           "2099-02-01T00:00:00.000Z",
                           QStringLiteral("S1"),
                           TovoSelfTest::local().label()};
    EXPECT_EQ(rig.vault->inner.s, want);
    EXPECT_EQ(rig.hub->session(), want);
    EXPECT_EQ(rig.hub->features(), QStringList{"hello"});
    // the identifier goes trimmed, the code as six digits; the vault has no password
    const QByteArray login = rig.transport->sent.at(1).body.value_or(QByteArray());
    EXPECT_TRUE(login.contains(R"("login":"owner.test")")) << login.toStdString();
    EXPECT_TRUE(login.contains(R"("code":"123456")")) << login.toStdString();
    EXPECT_FALSE(SessionJson::encode(*rig.vault->inner.s).contains("pw"));
    // the first peer check pins the node
    EXPECT_EQ(TovoPeer::fromJson(rig.settings->data("tovo.peer").value_or(QByteArray())),
              (TovoPeer{"nTEST1", kServerNode}));
}

struct FormCase
{
    const char* name;
    const char* login;
    const char* password;
    const char* code;
    const char* error;
};

const char* const kBoth = "Identifier and password are both needed.";
const char* const kSix = "The six-digit code from your authenticator is needed.";

// clang-format off
const FormCase kFormCases[] = {
    {"blank_identifier", "   ", "pw", "123456", kBoth},
    {"empty_password", "owner.test", "", "123456", kBoth},
    {"five_digits", "owner.test", "pw", "12345", kSix},
    {"seven_digits", "owner.test", "pw", "1234567", kSix},
    {"letters_do_not_count", "owner.test", "pw", "12a45b", kSix},
    {"superscripts_are_not_digits", "owner.test", "pw", "¹²³⁴⁵⁶", kSix},
    {"fractions_are_not_digits", "owner.test", "pw", "½¼¾⅓⅔⅕", kSix},
    {"roman_numerals_are_not_digits", "owner.test", "pw", "ⅠⅡⅢⅣⅤⅥ", kSix},
};
// clang-format on

TEST(TovoHubSignIn, FormErrorsSendNothing)
{
    for (const FormCase& c : kFormCases) {
        SCOPED_TRACE(c.name);
        HubRig rig(true);
        rig.hub->restore();
        ASSERT_TRUE(rig.signIn(c.login, c.password, c.code));
        EXPECT_EQ(rig.hub->formError(), std::optional<QString>(QString::fromUtf8(c.error)));
        EXPECT_TRUE(rig.events->isEmpty()) << rig.events->join(", ").toStdString();
        EXPECT_EQ(rig.hub->status(), TovoStatus::signedOut());
        EXPECT_FALSE(rig.hub->busy());
    }
}

TEST(TovoHubSignIn, CodesKeepDecimalDigitsOfEveryScript)
{
    struct Row
    {
        const char* typed;
        const char* digits;
    };
    const Row rows[] = {
        {"12 34 56", "123456"},     {"12-34-56", "123456"}, {"١٢٣٤٥٦", "123456"},
        {"１２３４５６", "123456"}, {"𝟏𝟐𝟑𝟒𝟓𝟔", "123456"},   {"²³½Ⅻ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(TovoHub::digitsOf(QString::fromUtf8(row.typed)), QString::fromUtf8(row.digits));
    }
}

TEST(TovoHubSignIn, AFailedSaveClosesTheServerSession)
{
    HubRig rig;
    rig.serverSignsIn();
    rig.vault->answer = VaultSave::failed({Keychain::locked, "the default keyring is locked"});
    bool signedIn = false;
    rig.hub->onSignedIn = [&] { signedIn = true; };

    ASSERT_TRUE(rig.signIn());

    EXPECT_EQ(*rig.events, (QStringList{"GET /auth/state", "POST /auth/login",
                                        "GET /api/_notch/hello", "save", "POST /auth/logout"}));
    const HTTPRequest& logout = rig.transport->sent.last();
    EXPECT_TRUE(std::any_of(logout.headers.begin(), logout.headers.end(), [](const auto& h) {
        return h.first == "Authorization" && h.second == "Bearer ZEP";
    }));
    EXPECT_EQ(rig.hub->status(), TovoStatus::signedOut());
    EXPECT_EQ(rig.hub->session(), std::nullopt);
    EXPECT_TRUE(rig.hub->features().isEmpty());
    EXPECT_EQ(rig.hub->formError(),
              std::optional<QString>("Could not keep the session in the Keychain: Keychain error 2 "
                                     "(the default keyring is locked)"));
    EXPECT_FALSE(signedIn);
}

TEST(TovoHubSignIn, WithoutAKeyringSignsInForThisProcessOnly)
{
    const auto keychain = std::make_shared<FakeKeychain>();
    keychain->reachable = false;
    const auto vault =
        std::make_shared<KeychainVault>(TovoSelfTest::local().vaultService(), keychain);
    HubRig rig(false, TovoSelfTest::local(), std::make_shared<SystemRouteProver>(), vault);
    rig.serverSignsIn();

    ASSERT_TRUE(rig.signIn());

    EXPECT_EQ(rig.hub->status(), TovoStatus::signedIn());
    EXPECT_EQ(rig.hub->session()->token, "ZEP");
    EXPECT_EQ(vault->storage(), "memory");
    EXPECT_TRUE(rig.hub->formError()->startsWith("Could not keep the session in the Keychain: "));
    EXPECT_FALSE(rig.events->contains("POST /auth/logout"));
    // a second process finds nothing: it was never written anywhere
    KeychainVault relaunched(TovoSelfTest::local().vaultService(), keychain);
    EXPECT_EQ(relaunched.load(), std::nullopt);
}

struct RefreshCase
{
    const char* name;
    const char* expiresAt; // of the held session
    int helloStatus;       // 0: no route at all
    const char* helloBody;
    TovoStatus want;
    bool sessionKept;
};

// clang-format off
const RefreshCase kRefreshCases[] = {
    {"ok_signs_in", "2099-01-01T00:00:00.000Z", 200,
     R"({"me":{"name":"N","login":"o"},"features":{"wait":true},"session":{"id":"S9"}})",
     TovoStatus::signedIn(), true},
    {"signed_out_before_expiry_is_revoked", "2099-01-01T00:00:00.000Z", 401,
     R"({"error":"Not authorised"})", TovoStatus::revoked(), false},
    {"signed_out_after_expiry_is_expired", "2020-01-01T00:00:00.000Z", 401,
     R"({"error":"Not authorised"})", TovoStatus::expired(), false},
    {"signed_out_without_fraction_is_expired", "2020-01-01T00:00:00Z", 401,
     R"({"error":"Not authorised"})", TovoStatus::expired(), false},
    {"unreadable_expiry_is_revoked", "soon", 401, R"({"error":"Not authorised"})",
     TovoStatus::revoked(), false},
    // an expiry without its offset says nothing of when it is: not read as local time
    {"expiry_without_offset_is_revoked", "2020-01-01T00:00:00", 401,
     R"({"error":"Not authorised"})", TovoStatus::revoked(), false},
    {"step_up_keeps_signed_in", "2099-01-01T00:00:00.000Z", 401,
     R"({"error":"Confirm","stepup":true})", TovoStatus::signedIn(), true},
    {"refused_carries_the_text", "2099-01-01T00:00:00.000Z", 403, R"({"error":"No."})",
     TovoStatus::refused("No."), true},
    {"older_server", "2099-01-01T00:00:00.000Z", 404, R"({"error":"Not found"})",
     TovoStatus::olderServer(), true},
    {"no_route_keeps_the_session", "2099-01-01T00:00:00.000Z", 0, "",
     TovoStatus::unreachable(TovoWhy::tailscaleOff().sentence()), true},
};
// clang-format on

TEST(TovoHubRefresh, MapsTheHelloAnswer)
{
    for (const RefreshCase& c : kRefreshCases) {
        SCOPED_TRACE(c.name);
        const bool noRoute = c.helloStatus == 0;
        HubRig rig(false, noRoute ? TovoBase::production() : TovoSelfTest::local(),
                   noRoute ? std::make_shared<SystemRouteProver>([] { return QList<IfAddr>(); })
                           : std::make_shared<SystemRouteProver>());
        if (!noRoute)
            rig.answer("GET /api/_notch/hello", c.helloStatus, c.helloBody);
        const TovoSession held{"T", "o", "O", c.expiresAt, std::nullopt, "b"};
        rig.vault->inner.s = held;
        rig.hub->now = [] { return QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC); };
        rig.hub->restore();

        ASSERT_TRUE(rig.wait([&] { return rig.hub->refresh(); }));

        EXPECT_EQ(rig.hub->status(), c.want);
        EXPECT_EQ(rig.hub->session().has_value(), c.sessionKept);
        EXPECT_EQ(rig.vault->inner.s.has_value(), c.sessionKept);
        EXPECT_FALSE(rig.hub->busy());
    }
}

TEST(TovoHubRefresh, SavesOnlyWhenTheHelloChangedAField)
{
    HubRig rig;
    rig.answer("GET /api/_notch/hello", 200,
               R"({"me":{"name":"O","login":"o"},"features":{},"session":{"id":"S1"}})");
    rig.vault->inner.s =
        TovoSession{"T", "o", "O", "2099-01-01T00:00:00.000Z", QStringLiteral("S1"), "b"};
    rig.hub->restore();
    ASSERT_TRUE(rig.wait([&] { return rig.hub->refresh(); }));
    EXPECT_FALSE(rig.events->contains("save"));

    rig.answer("GET /api/_notch/hello", 200,
               R"({"me":{"name":"New Name","login":"o"},"features":{},"session":{"id":"S1"}})");
    ASSERT_TRUE(rig.wait([&] { return rig.hub->refresh(); }));
    EXPECT_EQ(rig.events->count("save"), 1);
    EXPECT_EQ(rig.vault->inner.s->name, "New Name");
}

TEST(TovoHubRefresh, WithoutASessionAsksTheServerState)
{
    struct Row
    {
        int status;
        const char* body;
        TovoStatus want;
    };
    const Row rows[] = {
        {200, R"({"notch":1})", TovoStatus::signedOut()},
        {200, R"({"accounts":5})", TovoStatus::olderServer()},
        {403, R"({"error":"No."})", TovoStatus::refused("No.")},
        {401, R"({"error":"Who?"})", TovoStatus::refused("Who?")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        HubRig rig;
        rig.answer("GET /auth/state", row.status, row.body);
        ASSERT_TRUE(rig.wait([&] { return rig.hub->refresh(); }));
        EXPECT_EQ(rig.hub->status(), row.want);
        EXPECT_EQ(*rig.events, QStringList{"GET /auth/state"});
    }
}

TEST(TovoHub, ASecondCallWhileBusyChangesNothing)
{
    HubRig rig;
    rig.serverSignsIn();
    // the whois never answers, so the first sign-in stays busy
    QPromise<std::optional<QByteArray>> never;
    never.start();
    TovoHub::Options options;
    options.client = std::make_shared<KeshClient>(
        TovoSelfTest::local(), std::make_shared<SystemRouteProver>(), rig.transport);
    options.vault = rig.vault;
    options.peerCheck = true;
    options.settings = rig.settings.get();
    options.whois = [&](const QString&) { return never.future(); };
    TovoHub hub(TovoSelfTest::local(), options);

    hub.signIn("owner.test", "pw", "123456");
    ASSERT_TRUE(hub.busy());
    EXPECT_TRUE(hub.signIn("owner.test", "pw", "123456").isFinished());
    EXPECT_TRUE(hub.refresh().isFinished());
    EXPECT_TRUE(hub.signOut().isFinished());
    EXPECT_EQ(hub.status(), TovoStatus::checking());
    EXPECT_TRUE(rig.events->isEmpty());
    never.addResult(std::nullopt);
    never.finish();
}

struct PeerCase
{
    const char* name;
    bool pinned;                     // "tovo.peer" holds nTEST1
    std::optional<QByteArray> whois; // none: the tool gave nothing
    bool signIn;                     // else a refresh
    bool goesOn;
    const char* note;
};

const char* const kCliPinAlone = "Tailscale CLI unavailable — the tunnel pin alone applies";
const char* const kUnreadable = "tailscale whois gave an unreadable answer";

const QByteArray kSame = whoisOf("nTEST1", kServerNode, R"("tag:server")");
const QByteArray kOther = whoisOf("nOTHER", kServerNode, R"("tag:server")");

// clang-format off
const PeerCase kPeerCases[] = {
    {"first_sign_in_without_tool_goes_on", false, std::nullopt, true, true, kCliPinAlone},
    {"first_sign_in_unreadable_goes_on", false, QByteArray("nope"), true, true,
     "tailscale whois gave an unreadable answer — the tunnel pin alone applies"},
    {"pinned_sign_in_without_tool_stops", true, std::nullopt, true, false,
     "Tailscale CLI unavailable — the pinned server cannot be confirmed, nothing sent"},
    {"pinned_sign_in_unreadable_stops", true, QByteArray("nope"), true, false,
     "tailscale whois gave an unreadable answer — the pinned server cannot be confirmed, nothing sent"},
    {"pinned_sign_in_other_node_stops", true, kOther, true, false,
     "This is not the expected server: expected kesh.tail0test.ts.net. [nTEST1], found "
     "kesh.tail0test.ts.net. [nOTHER] — nothing sent"},
    {"pinned_sign_in_same_node_goes_on", true, kSame, true, true,
     "Peer kesh.tail0test.ts.net. [nTEST1]"},
    {"pinned_refresh_without_tool_goes_on", true, std::nullopt, false, true, kCliPinAlone},
    {"pinned_refresh_other_node_stops", true, kOther, false, false,
     "This is not the expected server: expected kesh.tail0test.ts.net. [nTEST1], found "
     "kesh.tail0test.ts.net. [nOTHER] — nothing sent"},
};
// clang-format on

TEST(TovoHubPeer, CredentialsWaitForTheCheck)
{
    for (const PeerCase& c : kPeerCases) {
        SCOPED_TRACE(c.name);
        HubRig rig(true);
        rig.serverSignsIn();
        rig.whoisAnswer = c.whois;
        if (c.pinned)
            rig.settings->set("tovo.peer", TovoPeer{"nTEST1", kServerNode}.toJson());
        ASSERT_TRUE(c.signIn ? rig.signIn() : rig.wait([&] { return rig.hub->refresh(); }));

        EXPECT_EQ(rig.hub->peerNote(), std::optional<QString>(QString::fromUtf8(c.note)));
        EXPECT_EQ(rig.events->size() > 1, c.goesOn) << rig.events->join(", ").toStdString();
        if (!c.goesOn) {
            EXPECT_EQ(rig.hub->status(), TovoStatus::unreachable(QString::fromUtf8(c.note)));
        }
        // the pin is written once, at the first good check, and never replaced
        EXPECT_EQ(rig.settings->contains("tovo.peer"), c.pinned);
    }
}

TEST(TovoHubSignOut, WipesTheSessionEvenWithoutARoute)
{
    HubRig rig(false, TovoBase::production(),
               std::make_shared<SystemRouteProver>([] { return QList<IfAddr>(); }));
    rig.vault->inner.s = TovoSession{"T", "o", "O", "", std::nullopt, "b"};
    rig.hub->restore();
    rig.hub->setFeatures({"wait"});
    ASSERT_TRUE(rig.wait([&] { return rig.hub->signOut(); }));
    EXPECT_TRUE(rig.events->isEmpty());
    EXPECT_EQ(rig.vault->inner.s, std::nullopt);
    EXPECT_EQ(rig.hub->status(), TovoStatus::signedOut());
    EXPECT_TRUE(rig.hub->features().isEmpty());
}

TEST(TovoSwitch, OnlyARealBoolTurnsItOn)
{
    const auto settings = Defaults::inMemory();
    EXPECT_FALSE(TovoSwitch::read(*settings));
    settings->set("tovo.on", QStringLiteral("true"));
    EXPECT_FALSE(TovoSwitch::read(*settings));
    settings->set("tovo.on", qint64(1));
    EXPECT_FALSE(TovoSwitch::read(*settings));
    settings->set("tovo.on", true);
    EXPECT_TRUE(TovoSwitch::read(*settings));
}

} // namespace
