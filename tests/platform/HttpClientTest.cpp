// The program's HTTP client against a loopback https server of the test's own.
#include "platform/HttpClient.h"

#include "TestPrint.h"
#include "support/TlsServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs one request to its answer (bounded: a hung request fails the test).
std::optional<HttpReply> fetch(HttpClient& client, const HttpClient::Request& request)
{
    std::optional<HttpReply> reply;
    client.get(request, [&reply](const HttpReply& r) { reply = r; });
    const QDeadlineTimer deadline(30000);
    while (!reply && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return reply;
}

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
}

} // namespace
