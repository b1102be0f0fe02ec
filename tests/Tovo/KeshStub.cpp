// A loopback stand-in for the Kesh server, for the command line's and the live
// feed's tests: the sign-in routes, the hello, the pulse (with its ETag and 304
// on a matching If-None-Match), the replies, the who look-up and marking a
// reply done, on 127.0.0.1, one request per connection. The pulse, replies and
// who answers are the self-test's fixtures; the reply windows are counted from
// the stub's start. While the file named by KESH_STUB_LEADS exists, the hello
// lists "leads" too and the stub serves one web enquiry received four minutes
// before the request, whose WhatsApp link is a local file.
//   --second     another server: other figures, reply ids and ETag
//   --no-replies the replies list is empty
//   --sites      the hello lists "sites"; the sites answer is the self-test's,
//                and the event feed stands at 120 with one finished phase, then
//                brings "Floor 4" done after 120 and nothing after 121
// Prints "port <n>" first, then one line per request, with " if-none-match=<value>"
// when the request carried one; stops when its standard input closes or after
// ten minutes, whichever comes first.
#include "../support/HttpStub.h"
#include "Tovo/sales/SalesChecks.h"
#include "Tovo/selftest/TovoFeatureSelfTest.h"
#include "Tovo/selftest/TovoLensChecks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

#include <optional>

namespace {

constexpr char kLogin[] = "owner.test";
constexpr char kPassword[] = "stub-pass-7Q"; // the stub's own test account
constexpr char kCode[] = "123456";
constexpr char kExpiry[] = "2099-01-01T00:00:00.000Z";
constexpr qint64 kLead = 41;

// "leads" is served while the test's flag file exists.
bool servesLeads()
{
    const QByteArray flag = qgetenv("KESH_STUB_LEADS");
    return !flag.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(flag));
}

using Json = HttpStub::Json;

Json parsed(const QString& text)
{
    return Json::parse(text.toStdString());
}

QString endsIn(const QDateTime& from, qint64 seconds)
{
    return from.addSecs(seconds).toString(Qt::ISODateWithMs);
}

// What a server holds: its figures, its open messages and its ETag.
struct Figures
{
    QByteArray pulseTag; // the quotes belong to the ETag
    Json pulse;
    Json replies; // the rows
    Json who;     // the answer for F27-C3

    static Figures first(const QDateTime& start)
    {
        const Json replies = parsed(TovoFeatureSelfTest::repliesJSON(start));
        return {"\"p1.stub\"", parsed(TovoFeatureSelfTest::pulseJSON()), replies["rows"],
                parsed(TovoFeatureSelfTest::whoJSON())};
    }

    // Every figure, id and tag differs from the first server's.
    static Figures second(const QDateTime& start)
    {
        Figures f = first(start);
        f.pulseTag = "\"p2.other\"";
        f.pulse["cash"] = 455500;
        f.pulse["overdue"]["count"] = 3;
        f.pulse["overdue"]["amount"] = 131000;
        f.pulse["overdue"]["worst"]["amount"] = 61000;
        f.pulse["overdue"]["worst"]["days"] = 12;
        f.pulse["dueToday"]["amount"] = 75000;
        f.pulse["week"]["count"] = 4;
        f.pulse["week"]["amount"] = 310000;
        f.replies[0]["id"] = "k7";
        f.replies[1]["id"] = "k8";
        f.replies[1]["windowEndsAt"] = endsIn(start, 3600).toStdString();
        f.who["sales"][0]["price"] = 410000;
        f.who["sales"][0]["overdue"]["amount"] = 51000;
        return f;
    }
};

class Stub final : public HttpStub
{
public:
    Stub(Figures figures, bool sites)
        : m_figures(std::move(figures))
        , m_sites(sites)
    {}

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
        if (r.method == "POST" && r.path == "/auth/logout") {
            m_tokens.remove(token);
            return {200, {{"ok", true}}};
        }
        if (!r.path.startsWith("/api/_notch/"))
            return {404, {{"error", "Not found"}}};
        if (!m_tokens.contains(token))
            return {401, {{"error", "Not authorised: invalid or expired session."}}};
        return session(r);
    }

    // The routes that need a session.
    Answer session(const Request& r)
    {
        const QString path = QString::fromUtf8(r.path);
        if (r.method == "GET" && path == QLatin1String("/api/_notch/hello")) {
            Json features = {{"hello", true}, {"pulse", true}, {"replies", true}, {"who", true}};
            if (servesLeads())
                features["leads"] = true;
            if (m_sites)
                features["sites"] = true;
            return {200,
                    {{"me", {{"name", "Test Owner"}, {"login", kLogin}}},
                     {"features", features},
                     {"session", {{"id", "S1"}, {"expiresAt", kExpiry}}}}};
        }
        if (servesLeads())
            if (const std::optional<Answer> answer = leads(r))
                return *answer;
        if (m_sites && r.method == "GET")
            if (const std::optional<Answer> answer = sites(r.path))
                return *answer;
        if (r.method == "GET" && path == QLatin1String("/api/_notch/pulse")) {
            if (r.headers.value("if-none-match") == m_figures.pulseTag)
                return {304, {}, m_figures.pulseTag};
            return {200, m_figures.pulse, m_figures.pulseTag};
        }
        if (r.method == "GET" && path == QLatin1String("/api/_notch/replies"))
            return {200,
                    {{"configured", true},
                     {"waiting", m_figures.replies.size()},
                     {"rows", m_figures.replies}}};
        if (r.method == "GET" && path.startsWith(QLatin1String("/api/_notch/who?")))
            return who(QUrlQuery(path.mid(path.indexOf(QLatin1Char('?')) + 1)));
        static const QRegularExpression done(QStringLiteral("^/api/_notch/replies/([^/]+)/done$"));
        const QRegularExpressionMatch m = done.match(path);
        if (r.method == "POST" && m.hasMatch())
            return markDone(m.captured(1).toStdString());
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

    static std::optional<Answer> sites(const QByteArray& path)
    {
        const auto phase = [](const char* step) {
            return Json{{"kind", "phase.done"},
                        {"phase", "Concrete"},
                        {"step", step},
                        {"project", "KVT"},
                        {"unlockable", {{"count", 6}, {"remaining", 214000}}}};
        };
        if (path == "/api/_notch/sites")
            return Answer{200, parsed(SalesChecks::sitesJSON())};
        if (path == "/api/_notch/events")
            return Answer{200, {{"head", 120}, {"events", Json::array({phase("Floor 3")})}}};
        if (path == "/api/_notch/events?since=120")
            return Answer{200, {{"head", 121}, {"events", Json::array({phase("Floor 4")})}}};
        if (path == "/api/_notch/events?since=121")
            return Answer{200, {{"head", 121}, {"events", Json::array()}}};
        return std::nullopt;
    }

    Answer who(const QUrlQuery& query)
    {
        const QString q = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        const QString kind = query.queryItemValue(QStringLiteral("kind"), QUrl::FullyDecoded);
        if (q == QLatin1String("F27-C3") && kind == QLatin1String("dov"))
            return {200, m_figures.who};
        return {200,
                {{"q", q.toStdString()},
                 {"kind", kind.toStdString()},
                 {"match", nullptr},
                 {"candidates", Json::array()}}};
    }

    Answer markDone(const std::string& id)
    {
        Json& rows = m_figures.replies;
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            if ((*row)["id"] == id) {
                rows.erase(row);
                return {200, {{"ok", true}}};
            }
        }
        return {404, {{"error", "No such message"}}};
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

    Figures m_figures;
    bool m_sites = false;
    QSet<QByteArray> m_tokens; // sessions open on this server
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QDateTime start = QDateTime::currentDateTimeUtc();
    Figures figures =
        args.contains(QStringLiteral("--second")) ? Figures::second(start) : Figures::first(start);
    if (args.contains(QStringLiteral("--no-replies")))
        figures.replies = Json::array();
    Stub stub(std::move(figures), args.contains(QStringLiteral("--sites")));
    return stub.run();
}
