#include "Tovo/live/TovoLive.h"

#include "TestPrint.h"
#include "Tovo/HubRig.h"
#include "Tovo/TovoPrint.h"
#include "fakes/FakeWorkQueue.h"
#include "platform/dbus/SessionEvents.h"
#include "settings/ModeRules.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <gtest/gtest.h>

#include <cstring>

namespace {

const QDateTime kTovoLiveNow(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);
const QString kPulse = QStringLiteral("GET /api/_notch/pulse");
const QString kReplies = QStringLiteral("GET /api/_notch/replies");
const QString kHello = QStringLiteral("GET /api/_notch/hello");
const char* const kPulseBody = R"({"cash":620000,"overdue":{"count":2}})";
const char* const kRepliesBody =
    R"({"configured":true,"rows":[{"id":"m1","windowEndsAt":"2026-10-08T10:00:00Z"}]})";

TovoSession session(const char* expiresAt = "2099-01-01T00:00:00.000Z")
{
    return TovoSession{"ZEP", "owner.test", "Test Owner", expiresAt, QStringLiteral("S1"), "b"};
}

// Runs what is already posted. The transport here answers on this thread, so
// nothing else can arrive afterwards.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The live feed over a scripted server, a clock of its own and a queue whose
// time the test moves; the watchers log their polls among the requests.
struct LiveRig
{
    HubRig rig;
    FakeWorkQueue queue;
    std::unique_ptr<TovoLive> live;
    bool isLocked = false;
    // not connected to any bus: the test emits its signals itself
    SessionEvents events{QDBusConnection(QStringLiteral("tovo-live-test-none")),
                         QDBusConnection(QStringLiteral("tovo-live-test-none"))};

    explicit LiveRig(const TovoBase& base = TovoSelfTest::local())
        : rig(false, base)
    {
        live = std::make_unique<TovoLive>(*rig.hub);
        live->setQueue(queue);
        live->now = [] { return kTovoLiveNow; };
        live->locked = [this] { return isLocked; };
        rig.hub->now = [] { return kTovoLiveNow; };
        const auto logged = [this](const char* what) {
            return [this, what](const QString& token) {
                rig.events->append(QString::fromLatin1(what) + QLatin1Char(' ') + token);
                return QtFuture::makeReadyFuture();
            };
        };
        live->watchers = {logged("leads"), logged("events"), logged("missions")};
    }

    void signIn(const QStringList& features, const TovoSession& held = session())
    {
        rig.hub->setSession(held);
        rig.hub->setStatus(TovoStatus::signedIn());
        rig.hub->setFeatures(features);
    }
    void pulseAnswers(int status, const char* body, const char* etag = nullptr)
    {
        HTTPResponse answer = TovoSelfTest::json(status, QString::fromUtf8(body));
        if (etag)
            answer.headers.insert(QStringLiteral("etag"), QString::fromLatin1(etag));
        rig.transport->replies.insert(kPulse, answer);
    }
    bool cycle(bool* go = nullptr)
    {
        return rig.wait([&] {
            return live->cycle().then(live.get(), [go](bool g) {
                if (go)
                    *go = g;
            });
        });
    }
    qsizetype count(const QString& what) const { return rig.events->count(what); }
    // The requests and polls, without the vault's saves.
    QStringList log() const
    {
        QStringList out = *rig.events;
        out.removeAll(QStringLiteral("save"));
        return out;
    }
    void forget() { rig.events->clear(); }
};

TEST(TovoLiveLoop, StartsNoTaskWithoutASessionAndPollsAtOnceOnSignIn)
{
    LiveRig r;
    r.rig.serverSignsIn();
    r.rig.answer("GET /api/_notch/hello", 200,
                 R"({"me":{"name":"O","login":"o"},"features":{"pulse":true}})");
    r.pulseAnswers(200, kPulseBody);
    r.live->start(r.events);
    EXPECT_FALSE(r.live->polling());
    r.queue.advance(900);
    settle();
    EXPECT_TRUE(r.log().isEmpty()) << r.log().join(", ").toStdString();

    ASSERT_TRUE(r.rig.signIn());
    EXPECT_TRUE(r.live->polling());
    r.queue.advance(0);
    ASSERT_TRUE(until([&] { return r.count(kPulse) == 1; })) << r.log().join(", ").toStdString();
    EXPECT_TRUE(r.live->pulse());
}

struct StatusCase
{
    const char* name;
    TovoStatus status;
    bool busy = true; // the hub is in the middle of a sign-in, so its refresh returns at once
    QStringList features{"pulse", "replies"};
    bool go = false;
    std::optional<QString> lastWhy; // none: left as it was ("before")
};

const QString kNotUpdated = QStringLiteral("Server not updated yet");

// clang-format off
const StatusCase kStatusCases[] = {
    {.name = "unreachable_keeps_figures", .status = TovoStatus::unreachable("Tunnel down"), .go = true, .lastWhy = "Tunnel down"},
    {.name = "refused_keeps_figures", .status = TovoStatus::refused("No."), .go = true, .lastWhy = "No."},
    {.name = "older_server", .status = TovoStatus::olderServer(), .go = true, .lastWhy = kNotUpdated},
    {.name = "signed_in_without_pulse_feature", .status = TovoStatus::signedIn(), .busy = false, .features = {"replies"}, .go = true, .lastWhy = kNotUpdated},
    {.name = "not_checked_resets", .status = TovoStatus::notChecked()},
    {.name = "checking_resets", .status = TovoStatus::checking()},
    {.name = "signed_out_resets", .status = TovoStatus::signedOut()},
    {.name = "revoked_resets", .status = TovoStatus::revoked()},
    {.name = "expired_resets", .status = TovoStatus::expired()},
};
// clang-format on

TEST(TovoLiveCycle, StatusTable)
{
    for (const StatusCase& c : kStatusCases) {
        SCOPED_TRACE(c.name);
        LiveRig r;
        r.signIn({"pulse", "replies"});
        r.pulseAnswers(200, kPulseBody, "\"e1\"");
        r.rig.answer("GET /api/_notch/replies", 200, kRepliesBody);
        ASSERT_TRUE(r.cycle());
        ASSERT_TRUE(r.live->pulse() && r.live->etag() && r.live->seen());
        if (c.busy) {
            r.rig.transport->held = {QStringLiteral("GET /auth/state")};
            r.rig.hub->signIn(QStringLiteral("o"), QStringLiteral("p"), QStringLiteral("123456"));
            ASSERT_TRUE(until([&] { return r.rig.transport->pending() == 1; }));
        }
        r.rig.hub->setSession(session());
        r.rig.hub->setStatus(c.status);
        r.rig.hub->setFeatures(c.features);
        r.live->setLastWhy(QStringLiteral("before"));
        r.forget();

        bool go = !c.go;
        ASSERT_TRUE(r.cycle(&go));

        EXPECT_EQ(go, c.go);
        EXPECT_EQ(r.live->lastWhy(), c.lastWhy.value_or(QStringLiteral("before")));
        EXPECT_EQ(r.live->pulse().has_value(), c.go);
        EXPECT_EQ(r.live->etag().has_value(), c.go);
        EXPECT_EQ(r.live->seen().has_value(), c.go);
        EXPECT_EQ(r.live->replies().size(), c.go ? 1 : 0);
        EXPECT_TRUE(r.log().isEmpty()) << r.log().join(", ").toStdString();
    }
}

struct HandleCase
{
    const char* name;
    int status; // 0: no answer came back
    const char* body;
    bool go;
    std::optional<QString> lastWhy; // none: cleared
    bool kept = true;               // the figures and the session
};

// clang-format off
const HandleCase kHandleCases[] = {
    {"signed_out_drops_and_resets", 401, R"({"error":"Not authorised"})", false, "before", false},
    {"refused_says_the_text", 500, R"({"error":"Boom"})", true, "Boom"},
    {"undecodable_is_refused", 200, R"({"cash":"lots"})", true, kUnreadableAnswer},
    {"unreachable_says_why", 0, "", true, TovoWhy::timeout(8).sentence()},
    {"older_server", 404, R"({"error":"Not found"})", true, kNotUpdated},
    {"step_up_clears", 401, R"({"error":"Confirm","stepup":true})", true, std::nullopt},
};
// clang-format on

TEST(TovoLiveCycle, HandleTable)
{
    for (const HandleCase& c : kHandleCases) {
        SCOPED_TRACE(c.name);
        LiveRig r;
        r.signIn({"pulse"});
        r.pulseAnswers(200, kPulseBody, "\"e1\"");
        ASSERT_TRUE(r.cycle());
        const std::optional<PulseDTO> before = r.live->pulse();
        if (c.status == 0)
            r.rig.transport->lost.insert(kPulse, TovoWhy::timeout(8));
        else
            r.pulseAnswers(c.status, c.body);
        r.live->setLastWhy(QStringLiteral("before"));
        r.forget();

        bool go = !c.go;
        ASSERT_TRUE(r.cycle(&go));

        EXPECT_EQ(go, c.go);
        EXPECT_EQ(r.live->lastWhy(), c.lastWhy);
        EXPECT_EQ(r.live->pulse(), c.kept ? before : std::nullopt);
        EXPECT_EQ(r.live->etag().has_value(), c.kept);
        EXPECT_EQ(r.rig.hub->session().has_value(), c.kept);
        if (!c.kept) {
            EXPECT_EQ(r.rig.hub->status(), TovoStatus::revoked());
        }
        // a failed pulse lets no watcher poll
        EXPECT_EQ(r.log(), QStringList{kPulse});
    }
}

TEST(TovoLiveCycle, WatchersPollInOrderAfterTheFeed)
{
    struct Case
    {
        const char* name;
        QStringList features;
        int repliesStatus;
        const char* repliesBody;
        QStringList want;
        std::optional<QString> lastWhy;
    };
    const QStringList feed{kPulse, kReplies, "leads ZEP", "events ZEP"};
    // clang-format off
    const Case cases[] = {
        {"leads_then_events", {"pulse", "replies"}, 200, kRepliesBody, feed, std::nullopt},
        {"missions_last_with_the_feature", {"missions", "pulse", "replies"}, 200, kRepliesBody,
         feed + QStringList{"missions ZEP"}, std::nullopt},
        {"failed_replies_still_poll", {"pulse", "replies"}, 500, R"({"error":"Boom"})", feed, "Boom"},
        {"undecodable_replies_still_poll", {"pulse", "replies"}, 200, R"({"rows":"x"})", feed,
         kUnreadableAnswer},
        {"no_replies_feature_no_request", {"pulse"}, 200, kRepliesBody,
         {kPulse, "leads ZEP", "events ZEP"}, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRig r;
        r.signIn(c.features);
        r.pulseAnswers(200, kPulseBody);
        r.rig.answer("GET /api/_notch/replies", c.repliesStatus, c.repliesBody);
        bool go = false;
        ASSERT_TRUE(r.cycle(&go));
        EXPECT_TRUE(go);
        EXPECT_EQ(r.log(), c.want);
        EXPECT_EQ(r.live->lastWhy(), c.lastWhy);
    }
}

TEST(TovoLiveLoop, AKickDuringACycleLetsItFinishAndTheOldChainStops)
{
    LiveRig r;
    r.signIn({"pulse"});
    r.pulseAnswers(200, kPulseBody);
    r.rig.transport->held = {kPulse};
    r.live->kick();
    r.queue.advance(0);
    ASSERT_TRUE(until([&] { return r.rig.transport->pending() == 1; }));

    r.live->kick(); // a wake or a sign-in while the first cycle waits for its pulse
    r.queue.advance(0);
    ASSERT_TRUE(until([&] { return r.rig.transport->pending() == 2; }));
    r.rig.transport->held.clear();
    // the replaced cycle ends last, after the new one has begun its wait
    r.rig.transport->release(true);
    ASSERT_TRUE(until([&] { return r.count("leads ZEP") == 2; }));
    EXPECT_TRUE(r.live->pulse()); // both cycles applied their answers

    // one chain waits for the period; the replaced one started nothing
    r.queue.advance(300);
    ASSERT_TRUE(until([&] { return r.count(kPulse) == 3; }));
    settle();
    EXPECT_EQ(r.count(kPulse), 3);
    r.queue.advance(300);
    ASSERT_TRUE(until([&] { return r.count(kPulse) == 4; }));
    settle();
    EXPECT_EQ(r.count(kPulse), 4);
}

TEST(TovoLiveLoop, AWakeWhileLockedChangesNothingAndTheUnlockPollsAtOnce)
{
    LiveRig r;
    r.signIn({"pulse"});
    r.pulseAnswers(200, kPulseBody);
    r.live->start(r.events);
    r.queue.advance(0);
    ASSERT_TRUE(until([&] { return r.count(kPulse) == 1; }));

    r.isLocked = true;
    r.live->sleep(); // the lock
    r.live->wake();  // a wake of the machine while the screen stays locked
    EXPECT_TRUE(r.live->asleep());
    EXPECT_FALSE(r.live->polling());
    r.queue.advance(900);
    settle();
    EXPECT_EQ(r.count(kPulse), 1);

    r.isLocked = false;
    r.live->wake(); // the unlock
    EXPECT_TRUE(r.live->polling());
    r.queue.advance(0);
    ASSERT_TRUE(until([&] { return r.count(kPulse) == 2; }));

    // the machine's own sleep and wake arrive through the session events
    emit r.events.aboutToSleep();
    EXPECT_TRUE(r.live->asleep());
    EXPECT_FALSE(r.live->polling());
    emit r.events.woke();
    EXPECT_FALSE(r.live->asleep());
    r.queue.advance(0);
    ASSERT_TRUE(until([&] { return r.count(kPulse) == 3; }));
}

TEST(TovoLiveLoop, TheSimpleModeRestsAndTheFullModePollsAtOnce)
{
    LiveRig r;
    r.signIn({"pulse"});
    r.pulseAnswers(200, kPulseBody);
    OmbryModes::setCurrent(OmbryMode::full);
    r.live->kick();
    r.queue.advance(0);
    ASSERT_TRUE(until([&] { return r.count(kPulse) == 1; }));

    OmbryModes::setCurrent(OmbryMode::simple);
    r.live->modeChanged();
    EXPECT_FALSE(r.live->polling());
    r.live->kick();
    EXPECT_FALSE(r.live->polling());
    r.queue.advance(900);
    settle();
    EXPECT_EQ(r.count(kPulse), 1);
    EXPECT_TRUE(r.live->pulse()); // the figures stay

    OmbryModes::setCurrent(OmbryMode::full);
    r.live->modeChanged();
    EXPECT_TRUE(r.live->polling());
    r.queue.advance(0);
    ASSERT_TRUE(until([&] { return r.count(kPulse) == 2; }));
    OmbryModes::resetCurrent();
}

// A sign-in whose hello brought nothing back.
void signInWithoutHello(LiveRig& r)
{
    r.rig.serverSignsIn();
    r.rig.transport->lost.insert(kHello, TovoWhy::timeout(8));
    ASSERT_TRUE(r.rig.signIn());
    ASSERT_EQ(r.rig.hub->status(), TovoStatus::signedIn());
    ASSERT_TRUE(r.rig.hub->features().isEmpty());
    r.rig.transport->lost.clear();
    r.forget();
}

TEST(TovoLiveCycle, AFailedSignInHelloIsSentOnceBeforeThePulse)
{
    LiveRig r;
    signInWithoutHello(r);
    r.rig.answer("GET /api/_notch/hello", 200,
                 R"({"me":{"name":"O","login":"o"},"features":{"pulse":true}})");
    r.pulseAnswers(200, kPulseBody);

    ASSERT_TRUE(r.cycle());
    EXPECT_EQ(r.log(), (QStringList{kHello, kPulse, "leads ZEP", "events ZEP"}));
    r.forget();
    ASSERT_TRUE(r.cycle());
    EXPECT_EQ(r.log(), (QStringList{kPulse, "leads ZEP", "events ZEP"}));
}

TEST(TovoLiveCycle, AHelloWithNoFeaturesIsNotSentAgain)
{
    LiveRig r;
    signInWithoutHello(r);
    r.rig.answer("GET /api/_notch/hello", 200, R"({"me":{"name":"O","login":"o"},"features":{}})");

    for (int i = 0; i < 3; ++i) {
        bool go = false;
        ASSERT_TRUE(r.cycle(&go));
        EXPECT_TRUE(go);
    }
    EXPECT_EQ(r.log(), QStringList{kHello});
    EXPECT_EQ(r.live->lastWhy(), kNotUpdated);
}

TEST(TovoLiveReplies, HandledTable)
{
    struct Case
    {
        const char* name;
        std::optional<TovoSession> held;
        int status;
        const char* body;
        std::optional<QString> want;
        QStringList requests;
        bool removed = false;
    };
    const QString post = QStringLiteral("POST /api/_notch/replies/m1/done");
    // clang-format off
    const Case cases[] = {
        {"no_session_sends_nothing", std::nullopt, 200, R"({"ok":true})",
         TovoStatus::signedOut().sentence(), {}},
        {"ok_removes_the_message", session(), 200, R"({"ok":true})", std::nullopt, {post}, true},
        {"signed_out_is_revoked", session(), 401, R"({"error":"Not authorised"})",
         TovoStatus::revoked().sentence(), {post}},
        {"signed_out_after_expiry_is_expired", session("2020-01-01T00:00:00Z"), 401,
         R"({"error":"Not authorised"})", TovoStatus::expired().sentence(), {post}},
        {"step_up", session(), 401, R"({"stepup":true})",
         "Needs your six-digit code — open TOVO… to confirm", {post}},
        {"refused_says_the_text", session(), 403, R"({"error":"No."})", "No.", {post}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRig r;
        if (c.held)
            r.signIn({"pulse", "replies"}, *c.held);
        ReplyDTO m1;
        m1.id = "m1";
        ReplyDTO m2;
        m2.id = "m2";
        r.live->setReplies({m1, m2});
        r.live->setArrivals({m1});
        r.rig.answer("POST /api/_notch/replies/m1/done", c.status, c.body);

        std::optional<QString> said = QStringLiteral("unset");
        ASSERT_TRUE(r.rig.wait([&] {
            return r.live->handled("m1").then(r.live.get(),
                                              [&](const std::optional<QString>& s) { said = s; });
        }));

        EXPECT_EQ(said, c.want);
        EXPECT_EQ(r.log(), c.requests);
        if (c.removed) {
            EXPECT_EQ(r.live->replies(), QList<ReplyDTO>{m2});
            EXPECT_TRUE(r.live->arrivals().isEmpty());
        }
        const bool dropped = c.held && c.status == 401 && std::strstr(c.body, "stepup") == nullptr;
        EXPECT_EQ(r.rig.hub->session().has_value(), c.held && !dropped);
        if (dropped) {
            EXPECT_TRUE(r.live->replies().isEmpty() && r.live->arrivals().isEmpty());
        }
    }
}

TEST(TovoLiveReplies, WebURLOnEveryBase)
{
    struct Case
    {
        const char* name;
        TovoBase base;
        const char* want;
    };
    // clang-format off
    const Case cases[] = {
        {"port_80_has_no_port", {"127.0.0.1", 80, true}, "http://127.0.0.1/#dashboard"},
        {"port_4545", {"127.0.0.1", 4545, true}, "http://127.0.0.1:4545/#dashboard"},
        {"ipv6_between_brackets", {"::1", 4545, true}, "http://[::1]:4545/#dashboard"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRig r(c.base);
        const std::optional<QUrl> url = r.live->webURL(QStringLiteral("#dashboard"));
        ASSERT_TRUE(url);
        EXPECT_EQ(url->toString(), QString::fromLatin1(c.want));
        EXPECT_EQ(url->host(), c.base.host);
        EXPECT_EQ(url->port(80), c.base.port);
        EXPECT_EQ(url->fragment(), "dashboard");
    }
}

} // namespace
