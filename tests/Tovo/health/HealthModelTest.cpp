#include "Tovo/health/HealthModel.h"

#include "Tovo/HubRig.h"
#include "support/Until.h"

#include <gtest/gtest.h>

namespace {

// Ports answer as the table says; a held port waits until released.
class FakeProbes final : public HealthProbes
{
public:
    QMap<quint16, bool> ports;
    bool tailscale = true;
    QList<quint16> asked;
    QList<quint16> held;
    QList<std::pair<std::shared_ptr<QPromise<bool>>, bool>> waiting;

    QFuture<bool> tcp(const QString&, quint16 port, double, QObject*) override
    {
        asked << port;
        if (!held.contains(port))
            return QtFuture::makeReadyFuture(ports.value(port, false));
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        waiting.append({promise, ports.value(port, false)});
        return promise->future();
    }
    bool tailscaleUp() override { return tailscale; }

    void release()
    {
        for (auto& [promise, up] : std::exchange(waiting, {})) {
            promise->addResult(up);
            promise->finish();
        }
    }
};

constexpr quint16 kInternet = 1;
constexpr quint16 kDns = 2;

struct HealthRig
{
    HubRig tovo;
    std::shared_ptr<FakeProbes> probes = std::make_shared<FakeProbes>();
    QList<std::optional<DeployDTO>> handed; // what the deploy watch was given
    std::unique_ptr<HealthModel> model;

    HealthRig()
    {
        probes->ports = {{kInternet, true}, {kDns, true}, {tovo.hub->base().port, true}};
        model = std::make_unique<HealthModel>(HealthServices{
            .probes = probes,
            .hub = tovo.hub.get(),
            .local = [] { return std::optional<bool>(true); },
            .internet =
                [] {
                    return std::optional<HealthEndpoint>({"192.0.2.1", kInternet});
                },
            .dns =
                [] {
                    return std::optional<HealthEndpoint>({"dns.test", kDns});
                },
            .deployCheck =
                [this](const std::optional<DeployDTO>& deploy) {
                    handed << deploy;
                    return QtFuture::makeReadyFuture();
                },
        });
    }

    bool run()
    {
        QFuture<void> done = model->check();
        return until([&done] { return done.isFinished(); });
    }

    void signInWithDeploy()
    {
        tovo.serverSignsIn();
        tovo.answer("GET /api/_notch/hello", 200,
                    R"({"me":{"name":"Owner","login":"owner.test"},"features":{"deploy":true},)"
                    R"("session":{"id":"S1","expiresAt":"2099-02-01T00:00:00.000Z"}})");
        ASSERT_TRUE(tovo.signIn());
    }

    QStringList sentPaths() const
    {
        QStringList paths;
        for (const HTTPRequest& r : tovo.transport->sent)
            paths << r.method + ' ' + r.path;
        return paths;
    }
};

TEST(HealthChain, KeshAnswersThroughTheClient)
{
    struct Case
    {
        int status;
        bool kesh;
    };
    for (const Case c : {Case{503, false}, Case{204, true}}) {
        SCOPED_TRACE(c.status);
        HealthRig rig;
        rig.tovo.answer("GET /health", c.status, "");
        ASSERT_TRUE(rig.run());
        EXPECT_EQ(rig.model->links(), (NetLinks{true, true, true, true, true, c.kesh}));
        EXPECT_TRUE(rig.tovo.hub->client().built().contains("GET /health"));
        const HTTPRequest& health = rig.tovo.transport->sent.last();
        EXPECT_EQ(health.path, "/health");
        ASSERT_EQ(health.headers.size(), 2);
        EXPECT_EQ(health.headers[0].first, "User-Agent");
        EXPECT_EQ(health.headers[1], (QPair<QString, QString>{"Accept", "application/json"}));
        EXPECT_FALSE(rig.model->checking());
    }
}

TEST(HealthChain, LinksBehindAFailedOneStayUnjudged)
{
    HealthRig outside;
    outside.probes->ports[kInternet] = false;
    ASSERT_TRUE(outside.run());
    EXPECT_FALSE(outside.model->links().internet.value_or(true));
    EXPECT_FALSE(outside.model->links().dns);

    HealthRig tunnel;
    tunnel.probes->tailscale = false;
    ASSERT_TRUE(tunnel.run());
    EXPECT_EQ(tunnel.model->links(), (NetLinks{true, true, true, false, {}, {}}));
    EXPECT_EQ(tunnel.probes->asked, (QList<quint16>{kInternet, kDns}));
    EXPECT_FALSE(tunnel.sentPaths().contains("GET /health"));
}

TEST(HealthChain, UnsetEndpointsLeaveTheirLinksUnjudged)
{
    HealthRig rig;
    rig.tovo.answer("GET /health", 204, "");
    HealthModel model({.probes = rig.probes,
                       .hub = rig.tovo.hub.get(),
                       .local = [] { return std::optional<bool>(); },
                       .internet = [] { return std::optional<HealthEndpoint>(); },
                       .dns = [] { return std::optional<HealthEndpoint>(); }});
    QFuture<void> done = model.check();
    ASSERT_TRUE(until([&done] { return done.isFinished(); }));
    EXPECT_EQ(model.links(), (NetLinks{{}, {}, {}, true, true, true}));
    EXPECT_EQ(LinkVerdict::sentence(model.links()), "Checking…");
}

TEST(HealthChain, CheckDuringARunRunsOnceMoreAfterIt)
{
    HealthRig rig;
    rig.probes->held = {kInternet};
    QFuture<void> first = rig.model->check();
    QFuture<void> second = rig.model->check();
    QFuture<void> third = rig.model->check();
    ASSERT_EQ(rig.probes->waiting.size(), 1);
    rig.probes->release();
    ASSERT_TRUE(until([&] { return first.isFinished() && !rig.probes->waiting.isEmpty(); }));
    EXPECT_FALSE(second.isFinished());
    EXPECT_TRUE(rig.model->checking());
    rig.probes->release();
    ASSERT_TRUE(until([&] { return second.isFinished() && third.isFinished(); }));
    EXPECT_EQ(rig.probes->asked.count(kInternet), 2);
    EXPECT_FALSE(rig.model->checking());
}

TEST(HealthServer, NoteWithoutSessionOrFeatureAndNothingAsked)
{
    HealthRig rig;
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.model->note(), "Sign in to TOVO to see the server's jobs");
    EXPECT_TRUE(rig.handed.isEmpty());

    rig.tovo.serverSignsIn(); // its hello lists no "deploy"
    ASSERT_TRUE(rig.tovo.signIn());
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.model->note(), "Server not updated yet");
    EXPECT_FALSE(rig.sentPaths().contains("GET /api/_notch/beats"));
    EXPECT_TRUE(rig.handed.isEmpty());
}

TEST(HealthServer, FailedReadsKeepTheLastGoodRecords)
{
    HealthRig rig;
    rig.signInWithDeploy();
    rig.tovo.answer("GET /api/_notch/beats", 200,
                    R"({"jobs":[{"job":"backup","state":"late","lastLine":"disk full"}]})");
    rig.tovo.answer("GET /api/_notch/deploy", 200, "{}");
    ASSERT_TRUE(rig.run());
    EXPECT_FALSE(rig.model->note());
    ASSERT_TRUE(rig.model->jobs());
    ASSERT_EQ(rig.model->jobs()->size(), 1);
    EXPECT_EQ(rig.model->jobs()->first().lastLine, "disk full");
    ASSERT_EQ(rig.handed.size(), 1);
    EXPECT_EQ(rig.handed[0], DeployDTO{});

    // a job without state fails the whole answer; a refused deploy read hands on the old record
    rig.tovo.answer("GET /api/_notch/beats", 200, R"({"jobs":[{"job":"backup"}]})");
    rig.tovo.answer("GET /api/_notch/deploy", 503, "{}");
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.model->jobs()->first().job, "backup");
    ASSERT_EQ(rig.handed.size(), 2);
    EXPECT_EQ(rig.handed[1], DeployDTO{});
    const QStringList paths = rig.sentPaths();
    EXPECT_LT(paths.lastIndexOf("GET /api/_notch/beats"),
              paths.lastIndexOf("GET /api/_notch/deploy"));
}

TEST(HealthEndpoints, InternetIsAnAddressWithItsPort)
{
    EXPECT_EQ(HealthEndpoints::internet("192.0.2.1:443"), (HealthEndpoint{"192.0.2.1", 443}));
    for (const char* refused : {"one.example:443", "192.0.2.1", "192.0.2.1:0", "192.0.2.1:70000",
                                "127.1:443", "[::1]:443", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(HealthEndpoints::internet(refused));
    }
    EXPECT_EQ(HealthEndpoints::dns("one.example:443"), (HealthEndpoint{"one.example", 443}));
    EXPECT_FALSE(HealthEndpoints::dns("one.example"));
    EXPECT_FALSE(HealthEndpoints::dns("-oX:443"));
}

} // namespace
