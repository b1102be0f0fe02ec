// A loopback stand-in for the Kesh server, for the command line's and the live
// feed's tests: the routes the sign-in uses and the pulse (with its ETag) and
// the replies, on 127.0.0.1, one request per connection.
// Prints "port <n>" first, then one line per request, with " if-none-match=<value>"
// when the request carried one; stops when its standard input closes or after
// two minutes, whichever comes first.
#include <QCoreApplication>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSet>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr char kLogin[] = "owner.test";
constexpr char kPassword[] = "stub-pass-7Q"; // the stub's own test account
constexpr char kCode[] = "123456";
constexpr char kExpiry[] = "2099-01-01T00:00:00.000Z";
constexpr char kPulseTag[] = "\"p1.stub\""; // the quotes belong to the ETag

struct Answer
{
    int status = 200;
    Json body;
    QByteArray etag; // sent as the ETag header when not empty
};

class Stub : public QObject
{
public:
    bool listen()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            return false;
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        return true;
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket* socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& buffer = m_buffers[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end);
            const QList<QByteArray> lines = head.split('\n');
            qsizetype length = 0;
            QByteArray authorization;
            QByteArray ifNoneMatch;
            for (const QByteArray& raw : lines.mid(1)) {
                const QByteArray line = raw.trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "content-length")
                    length = value.toLongLong();
                else if (name == "authorization")
                    authorization = value;
                else if (name == "if-none-match")
                    ifNoneMatch = value;
            }
            if (buffer.size() < end + 4 + length)
                return;
            const QByteArray body = buffer.mid(end + 4, length);
            m_buffers.remove(socket);
            const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
            const QByteArray method = request.value(0);
            const QByteArray path = request.value(1);
            std::printf("%s %s%s\n", method.constData(), path.constData(),
                        ifNoneMatch.isEmpty() ? "" : (" if-none-match=" + ifNoneMatch).constData());
            std::fflush(stdout);
            const Answer answer = route(method, path, authorization, body, ifNoneMatch);
            const QByteArray tag = answer.etag.isEmpty() ? "" : "ETag: " + answer.etag + "\r\n";
            if (answer.status == 304) {
                socket->write("HTTP/1.1 304 Not Modified\r\n" + tag + "Connection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            const QByteArray text = QByteArray::fromStdString(answer.body.dump());
            socket->write("HTTP/1.1 " + QByteArray::number(answer.status) +
                          (answer.status == 200 ? " OK" : " Error") +
                          "\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(text.size()) + "\r\n" + tag +
                          "Connection: close\r\n\r\n" + text);
            socket->disconnectFromHost();
        });
    }

    Answer route(const QByteArray& method, const QByteArray& path, const QByteArray& authorization,
                 const QByteArray& body, const QByteArray& ifNoneMatch)
    {
        const QByteArray token = authorization.startsWith("Bearer ") ? authorization.mid(7) : "";
        if (method == "GET" && path == "/auth/state")
            return {200, {{"notch", 1}, {"loginRequired", true}}};
        if (method == "POST" && path == "/auth/login")
            return login(body);
        if (method == "GET" && path == "/api/_notch/hello") {
            if (!m_tokens.contains(token))
                return {401, {{"error", "Not authorised: invalid or expired session."}}};
            return {200,
                    {{"me", {{"name", "Test Owner"}, {"login", kLogin}}},
                     {"features", {{"hello", true}, {"pulse", true}, {"replies", true}}},
                     {"session", {{"id", "S1"}, {"expiresAt", kExpiry}}}}};
        }
        if (method == "GET" && (path == "/api/_notch/pulse" || path == "/api/_notch/replies") &&
            !m_tokens.contains(token))
            return {401, {{"error", "Not authorised: invalid or expired session."}}};
        if (method == "GET" && path == "/api/_notch/pulse") {
            if (ifNoneMatch == kPulseTag)
                return {304, {}, kPulseTag};
            return {200,
                    {{"today", "2026-10-08"},
                     {"cash", 620000},
                     {"overdue", {{"count", 2}, {"amount", 97000}}},
                     {"waiting", {{"replies", 1}}}},
                    kPulseTag};
        }
        if (method == "GET" && path == "/api/_notch/replies")
            return {200,
                    {{"configured", true},
                     {"waiting", 1},
                     {"rows",
                      Json::array({{{"id", "m1"}, {"text", "Ok merci"}, {"client", "Lina"}}})}}};
        if (method == "POST" && path == "/auth/logout") {
            m_tokens.remove(token);
            return {200, {{"ok", true}}};
        }
        return {404, {{"error", "Not found"}}};
    }

    Answer login(const QByteArray& body)
    {
        const Json d =
            Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        const auto field = [&](const char* key) {
            return d.is_object() && d.contains(key) && d[key].is_string()
                       ? d[key].get<std::string>()
                       : std::string();
        };
        if (field("login") != kLogin || field("password") != kPassword)
            return {401, {{"error", "Wrong identifier or password."}}};
        if (field("code") != kCode)
            return {401, {{"error", "Wrong six-digit code."}, {"needCode", true}}};
        const QByteArray token =
            "STUB-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        m_tokens.insert(token);
        std::printf("issued %s\n", token.constData());
        std::fflush(stdout);
        return {200,
                {{"token", token.toStdString()},
                 {"user", {{"login", kLogin}, {"name", "Test Owner"}}},
                 {"session", {{"scope", "notch"}, {"expiresAt", kExpiry}}}}};
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QSet<QByteArray> m_tokens; // sessions open on this server
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Stub stub;
    if (!stub.listen())
        return 1;
    std::printf("port %u\n", unsigned(stub.port()));
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char c = 0;
        if (std::fread(&c, 1, 1, stdin) != 1)
            QCoreApplication::quit();
    });
    QTimer::singleShot(120'000, &app, &QCoreApplication::quit);
    return app.exec();
}
