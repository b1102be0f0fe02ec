// The AI lane's missions read as the platform's setup hands them to the lane,
// over a transport that records what went out.
#include "Tovo/live/LaneMissions.h"

#include "Desk/lane/AILane.h"
#include "Tovo/HubRig.h"
#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/TovoSpin.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/selftest/TovoSelfTest.h"

#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RecordingTransport final : public TovoTransport
{
public:
    QList<HTTPRequest> sent;
    QList<double> timeouts;
    HTTPResponse answer;

    QFuture<SendResult> send(const HTTPRequest& request, const TovoBase&, const TovoRoute&,
                             double timeout) override
    {
        sent.append(request);
        timeouts.append(timeout);
        return QtFuture::makeReadyFuture(SendResult(answer));
    }
};

struct Read
{
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    KeshClient client{TovoSelfTest::local(), std::make_shared<SystemRouteProver>(), transport};

    std::optional<LaneHooks::Missions> run()
    {
        std::optional<LaneHooks::Missions> got;
        const bool finished = TovoSpin::wait(5, [&] {
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            LaneMissions::fetch(client, QStringLiteral("ZEP"),
                                [&got, promise](const LaneHooks::Missions& m) {
                                    got = m;
                                    promise->finish();
                                });
            return promise->future();
        });
        EXPECT_TRUE(finished);
        return got;
    }
};

} // namespace

TEST(LaneMissions, GetsTheMissionsWithTheTokenIn8Seconds)
{
    Read r;
    r.transport->answer = TovoSelfTest::json(
        200,
        QStringLiteral(R"({"recent":[{"id":"m1","status":"terminee"}],"queued":{"count":2}})"));
    const std::optional<LaneHooks::Missions> got = r.run();
    ASSERT_EQ(r.transport->sent.size(), 1);
    const HTTPRequest& sent = r.transport->sent.front();
    EXPECT_EQ(sent.method, QStringLiteral("GET"));
    EXPECT_EQ(sent.path, QStringLiteral("/api/_notch/missions"));
    EXPECT_TRUE(
        sent.headers.contains({QStringLiteral("Authorization"), QStringLiteral("Bearer ZEP")}));
    for (const auto& [name, value] : sent.headers)
        EXPECT_NE(name.toLower(), QStringLiteral("if-none-match"));
    EXPECT_EQ(r.transport->timeouts, QList<double>{8.0});
    ASSERT_TRUE(got);
    const auto* missions = std::get_if<LaneMissionsDTO>(&*got);
    ASSERT_TRUE(missions);
    ASSERT_EQ(missions->recent.size(), 1u);
    EXPECT_EQ(missions->recent.front().id, QStringLiteral("m1"));
    EXPECT_EQ(missions->queued->count, 2);
}

TEST(LaneMissions, FailuresComeBackAsTheirSentence)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        QString want;
    };
    const Case cases[] = {
        {"refused_with_the_servers_words", 403, R"({"error":"Not for you."})",
         QStringLiteral("Not for you.")},
        {"answer_of_another_shape", 200, R"({"recent":{}})", kUnreadableAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r;
        r.transport->answer = TovoSelfTest::json(c.status, QString::fromUtf8(c.body));
        const std::optional<LaneHooks::Missions> got = r.run();
        ASSERT_TRUE(got);
        const auto* sentence = std::get_if<QString>(&*got);
        ASSERT_TRUE(sentence);
        EXPECT_EQ(*sentence, c.want);
    }
}

TEST(LaneMissions, TheLaneReadsThroughTheHubWhileSignedIn)
{
    HubRig rig;
    TovoLive live(*rig.hub);
    QTemporaryDir root;
    AILane lane(AILane::Seams{.folder = root.filePath(QStringLiteral("claude"))});
    lane.hooks = LaneMissions::hooks(*rig.hub, live);
    EXPECT_EQ(lane.hooks.token(), std::nullopt);

    rig.hub->setSession(TovoSession{"ZEP", "owner.test", "Test Owner", "2099-01-01T00:00:00.000Z",
                                    QStringLiteral("S1"), "b"});
    rig.hub->setStatus(TovoStatus::signedIn());
    rig.hub->setFeatures({QStringLiteral("missions")});
    rig.answer("GET /api/_notch/missions", 200, R"({"recent":[{"id":"m1","status":"echouee"}]})");
    const std::optional<QString> token = lane.hooks.token();
    ASSERT_EQ(token, QStringLiteral("ZEP"));
    ASSERT_TRUE(rig.wait([&] { return lane.pollMissions(*token); }));
    EXPECT_EQ(*rig.events, QStringList{QStringLiteral("GET /api/_notch/missions")});
    ASSERT_TRUE(lane.missions());
    EXPECT_EQ(lane.missions()->recent.front().id, QStringLiteral("m1"));

    // without the feature nothing more goes out
    rig.hub->setFeatures({QStringLiteral("leads")});
    ASSERT_TRUE(rig.wait([&] { return lane.pollMissions(*token); }));
    EXPECT_EQ(rig.events->size(), 1);
    EXPECT_EQ(lane.missionNote(),
              QStringLiteral("The AI assistant is not connected to this server"));
}
