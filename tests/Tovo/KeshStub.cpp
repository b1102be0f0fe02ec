// A loopback stand-in for the Kesh server, for the command line's and the live
// feed's tests: the routes the sign-in uses and the pulse (with its ETag) and
// the replies, on 127.0.0.1, one request per connection. While the file named
// by KESH_STUB_LEADS exists, the hello lists "leads" too and the stub serves
// one web enquiry received four minutes before the request, whose WhatsApp
// link is a local file.
// Prints "port <n>" first, then one line per request, with " if-none-match=<value>"
// when the request carried one; stops when its standard input closes or after
// two minutes, whichever comes first.
#include "../support/HttpStub.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <optional>

namespace {

constexpr char kLogin[] = "owner.test";
constexpr char kPassword[] = "stub-pass-7Q"; // the stub's own test account
constexpr char kCode[] = "123456";
constexpr char kExpiry[] = "2099-01-01T00:00:00.000Z";
constexpr char kPulseTag[] = "\"p1.stub\""; // the quotes belong to the ETag
constexpr qint64 kLead = 41;

// "leads" is served while the test's flag file exists.
bool servesLeads()
{
    const QByteArray flag = qgetenv("KESH_STUB_LEADS");
    return !flag.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(flag));
}

class Stub final : public HttpStub
{
private:
    QByteArray describe(const Request& r) const override
    {
        const QByteArray ifNoneMatch = r.headers.value("if-none-match");
        return HttpStub::describe(r) +
               (ifNoneMatch.isEmpty() ? QByteArray() : " if-none-match=" + ifNoneMatch);
    }

    Answer route(const Request& r) override
    {
        const QByteArray authorization = r.headers.value("authorization");
        const QByteArray token = authorization.startsWith("Bearer ") ? authorization.mid(7) : "";
        if (r.method == "GET" && r.path == "/auth/state")
            return {200, {{"notch", 1}, {"loginRequired", true}}};
        if (r.method == "POST" && r.path == "/auth/login")
            return login(r.body);
        if (r.method == "GET" && r.path == "/api/_notch/hello") {
            if (!m_tokens.contains(token))
                return {401, {{"error", "Not authorised: invalid or expired session."}}};
            Json features = {{"hello", true}, {"pulse", true}, {"replies", true}};
            if (servesLeads())
                features["leads"] = true;
            return {200,
                    {{"me", {{"name", "Test Owner"}, {"login", kLogin}}},
                     {"features", features},
                     {"session", {{"id", "S1"}, {"expiresAt", kExpiry}}}}};
        }
        const bool fed = r.path == "/api/_notch/pulse" || r.path == "/api/_notch/replies" ||
                         r.path.startsWith("/api/_notch/leads");
        if (fed && !m_tokens.contains(token))
            return {401, {{"error", "Not authorised: invalid or expired session."}}};
        if (servesLeads())
            if (const std::optional<Answer> answer = leads(r))
                return *answer;
        if (r.method == "GET" && r.path == "/api/_notch/pulse") {
            if (r.headers.value("if-none-match") == kPulseTag)
                return {304, {}, kPulseTag};
            return {200,
                    {{"today", "2026-10-08"},
                     {"cash", 620000},
                     {"overdue", {{"count", 2}, {"amount", 97000}}},
                     {"waiting", {{"replies", 1}}}},
                    kPulseTag};
        }
        if (r.method == "GET" && r.path == "/api/_notch/replies")
            return {200,
                    {{"configured", true},
                     {"waiting", 1},
                     {"rows",
                      Json::array({{{"id", "m1"}, {"text", "Ok merci"}, {"client", "Lina"}}})}}};
        if (r.method == "POST" && r.path == "/auth/logout") {
            m_tokens.remove(token);
            return {200, {{"ok", true}}};
        }
        return {404, {{"error", "Not found"}}};
    }

    std::optional<Answer> leads(const Request& r) const
    {
        const QByteArray one = "/api/_notch/leads/" + QByteArray::number(kLead);
        if (r.method == "GET" && r.path == "/api/_notch/leads") {
            const QDateTime received = QDateTime::currentDateTimeUtc().addSecs(-240);
            return Answer{
                200,
                {{"intake", true},
                 {"rows",
                  Json::array({{{"id", kLead},
                                {"name", "Nadia Kerr"},
                                {"project", "Cedar Court"},
                                {"message", "Is floor 12 still free?"},
                                {"source", "site"},
                                {"receivedAt", received.toString(Qt::ISODate).toStdString()},
                                {"hasPhone", true}}})}}};
        }
        if (r.method == "GET" && r.path == one + "/link")
            return Answer{200, {{"waLink", "file:///usr/bin/xterm"}}};
        if (r.method == "POST" && (r.path == one + "/opened" || r.path == one + "/contacted"))
            return Answer{200, {{"ok", true}}};
        return std::nullopt;
    }

    Answer login(const QByteArray& body)
    {
        if (field(body, "login") != kLogin || field(body, "password") != kPassword)
            return {401, {{"error", "Wrong identifier or password."}}};
        if (field(body, "code") != kCode)
            return {401, {{"error", "Wrong six-digit code."}, {"needCode", true}}};
        const QByteArray token =
            "STUB-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        m_tokens.insert(token);
        say("issued " + token);
        return {200,
                {{"token", token.toStdString()},
                 {"user", {{"login", kLogin}, {"name", "Test Owner"}}},
                 {"session", {{"scope", "notch"}, {"expiresAt", kExpiry}}}}};
    }

    QSet<QByteArray> m_tokens; // sessions open on this server
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Stub stub;
    return stub.run();
}
