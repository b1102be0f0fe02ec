// The program's HTTP client against a loopback https server of the test's own.
#include "platform/HttpClient.h"

#include "TestPrint.h"
#include "support/TlsServer.h"

#include <QStringList>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Runs one request to its answer (bounded: a hung request fails the test).
std::optional<HttpReply> fetch(HttpClient& client, const HttpClient::Request& request)
{
    std::optional<HttpReply> reply;
    const QObject context;
    client.send(request, &context, [&reply](const HttpReply& r) { reply = r; });
    return QTest::qWaitFor([&reply] { return reply.has_value(); }, 30000) ? reply : std::nullopt;
}

// Counts the answers that come back from the network, wanted or not.
class WatchedClient final : public HttpClient
{
public:
    using HttpClient::HttpClient;
    int came = 0;

private:
    void transfer(const Request& request, std::function<void(const HttpReply&)> done) override
    {
        HttpClient::transfer(request, [this, done = std::move(done)](const HttpReply& reply) {
            ++came;
            done(reply);
        });
    }
};

class HttpClientTest : public testing::Test
{
protected:
    TlsServer server;
    HttpClient client{server.identity().clientTrust()};
};

TEST_F(HttpClientTest, ReadsAnAnswerFromAServerItTrusts)
{
    ASSERT_TRUE(server.listening());
    server.answer("/hello", {.body = "hi there"});
    const std::optional<HttpReply> r = fetch(client, {.url = server.url(QStringLiteral("/hello"))});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok()) << r->error.toStdString();
    EXPECT_EQ(r->body, "hi there");

    const std::optional<HttpReply> missing =
        fetch(client, {.url = server.url(QStringLiteral("/nothing"))});
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->ok());
    EXPECT_EQ(missing->status, 404);
}

TEST_F(HttpClientTest, AnAnswerIsDroppedOnceItsContextIsGone)
{
    server.answer("/hello", {.body = "hi"});
    WatchedClient watched(server.identity().clientTrust());
    auto gone = std::make_unique<QObject>();
    const QObject kept;
    QStringList answered;
    const auto ask = [&](const QObject* context, const QString& who) {
        watched.send({.url = server.url(QStringLiteral("/hello"))}, context,
                     [&answered, who](const HttpReply&) { answered << who; });
    };
    ask(gone.get(), QStringLiteral("gone"));
    ask(&kept, QStringLiteral("kept"));
    gone.reset();
    ASSERT_TRUE(QTest::qWaitFor([&watched] { return watched.came == 2; }, 30000));
    EXPECT_EQ(answered, QStringList{QStringLiteral("kept")});
}

TEST_F(HttpClientTest, TheSystemsAuthoritiesDoNotKnowTheTestServer)
{
    server.answer("/hello", {.body = "hi"});
    HttpClient plain; // the system's trust only
    const std::optional<HttpReply> r = fetch(plain, {.url = server.url(QStringLiteral("/hello"))});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    EXPECT_TRUE(r->body.isEmpty());
}

TEST_F(HttpClientTest, FollowsRedirectsToHttpsOnly)
{
    server.answer("/there", {.body = "arrived"});
    server.answer("/moved",
                  {.status = 302,
                   .headers = {{"Location", server.url(QStringLiteral("/there")).toEncoded()}}});
    server.answer("/downgrade", {.status = 302, .headers = {{"Location", "http://127.0.0.1:9/x"}}});

    const std::optional<HttpReply> ok =
        fetch(client, {.url = server.url(QStringLiteral("/moved"))});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->body, "arrived");

    const std::optional<HttpReply> refused =
        fetch(client, {.url = server.url(QStringLiteral("/downgrade"))});
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok());
    EXPECT_TRUE(refused->error.contains(QStringLiteral("redirect")))
        << refused->error.toStdString();
}

TEST_F(HttpClientTest, AnAnswerPastTheCapFails)
{
    server.answer("/big", {.body = QByteArray(64 * 1024, 'x')});
    const std::optional<HttpReply> r =
        fetch(client, {.url = server.url(QStringLiteral("/big")), .maxBytes = 1000});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    EXPECT_TRUE(r->body.isEmpty());
    EXPECT_TRUE(r->overCap);
}

TEST_F(HttpClientTest, ABodyDescriptorReceivesTheBodyWithinItsCap)
{
    QByteArray big(3 * 1024 * 1024, 0);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    server.answer("/big", {.body = big});
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const std::optional<HttpReply> r = fetch(client, {.url = server.url(QStringLiteral("/big")),
                                                      .maxBytes = big.size(),
                                                      .bodyFd = file.handle()});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok()) << r->error.toStdString();
    EXPECT_TRUE(r->body.isEmpty()) << "the body is never held in memory";
    file.seek(0);
    EXPECT_EQ(file.readAll(), big);

    QTemporaryFile capped;
    ASSERT_TRUE(capped.open());
    const std::optional<HttpReply> over = fetch(client, {.url = server.url(QStringLiteral("/big")),
                                                         .maxBytes = big.size() - 1,
                                                         .bodyFd = capped.handle()});
    ASSERT_TRUE(over);
    EXPECT_FALSE(over->ok());
    EXPECT_TRUE(over->overCap);
}

// Either limit ends a slow answer well before it is whole, and both fail alike.
// The 30 s wait outlasts neither the body nor the limit a case does not test.
TEST_F(HttpClientTest, ASlowAnswerEndsAtItsDeadlineOrItsIdleGuard)
{
    struct Case
    {
        const char* name;
        int trickleMs;
        double timeout;
        double deadline;
    };
    const Case cases[] = {
        {"a_byte_a_second_outlasts_the_deadline", 1000, 20, 2},
        {"silence_outlasts_the_idle_guard", 600'000, 1, 60},
        // no deadline of its own: the timeout bounds the whole answer too
        {"a_byte_now_and_then_outlasts_the_timeout", 500, 2, 0},
    };
    const QByteArray body(100, 'x');
    QStringList errors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TlsServer slow(server.identity());
        slow.answer("/slow", {.body = body, .trickleMs = c.trickleMs});
        const std::optional<HttpReply> r = fetch(client, {.url = slow.url(QStringLiteral("/slow")),
                                                          .timeout = c.timeout,
                                                          .deadline = c.deadline});
        ASSERT_TRUE(r) << "no reply within the bound";
        EXPECT_TRUE(r->timedOut) << r->error.toStdString();
        EXPECT_FALSE(r->answered());
        EXPECT_FALSE(r->ok());
        EXPECT_TRUE(r->body.isEmpty());
        EXPECT_LT(slow.bodyBytesSent, body.size());
        errors << r->error;
    }
    EXPECT_EQ(errors.count(errors.value(0)), qsizetype(std::size(cases)))
        << errors.join(", ").toStdString();
    EXPECT_FALSE(errors.value(0).isEmpty());
}

} // namespace

namespace {

TEST_F(HttpClientTest, SendsItsMethodAndBodyAndKeepsTheBodyOfAnError)
{
    server.answer("/fail", {.status = 500, .body = R"({"message":"broken"})"});
    const std::optional<HttpReply> r = fetch(client, {.url = server.url(QStringLiteral("/fail")),
                                                      .method = "POST",
                                                      .body = "{\"a\":1}",
                                                      .headers = {{"Content-Type", "text/x"}}});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    EXPECT_TRUE(r->answered());
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(r->body, R"({"message":"broken"})");
    ASSERT_EQ(server.received.size(), 1);
    EXPECT_EQ(server.received[0].method, "POST");
    EXPECT_EQ(server.received[0].body, "{\"a\":1}");
    EXPECT_EQ(server.received[0].headers.value("content-type"), "text/x");
}

TEST_F(HttpClientTest, CredentialsFollowARedirectOnlyToTheirOwnOrigin)
{
    TlsServer elsewhere(server.identity()); // another port: another origin
    elsewhere.answer("/there", {.body = "arrived"});
    server.answer("/here", {.body = "stayed"});
    server.answer("/away",
                  {.status = 302,
                   .headers = {{"Location", elsewhere.url(QStringLiteral("/there")).toEncoded()}}});
    server.answer("/near",
                  {.status = 302,
                   .headers = {{"Location", server.url(QStringLiteral("/here")).toEncoded()}}});
    const QList<std::pair<QByteArray, QByteArray>> key = {{"Authorization", "Bearer k"}};

    const auto away = fetch(client, {.url = server.url(QStringLiteral("/away")), .headers = key});
    ASSERT_TRUE(away);
    EXPECT_FALSE(away->ok());
    EXPECT_TRUE(away->error.contains(QStringLiteral("another host"))) << away->error.toStdString();
    EXPECT_TRUE(elsewhere.received.isEmpty());
    const auto near = fetch(client, {.url = server.url(QStringLiteral("/near")), .headers = key});
    ASSERT_TRUE(near);
    EXPECT_EQ(near->body, "stayed");
    const auto plain = fetch(client, {.url = server.url(QStringLiteral("/away"))});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->body, "arrived") << plain->error.toStdString();
}

} // namespace
