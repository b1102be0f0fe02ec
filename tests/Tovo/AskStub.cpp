// A loopback stand-in for the Kesh server for the ask bar's test: the sign-in
// routes, a hello that lists "ask", and the ask route, which answers each
// question with "Answer <n>". Prints "port <n>" first, then one line per
// request, and "body <json>" after each ask; stops when its standard input
// closes or after two minutes.
#include <QCoreApplication>
#include <QHostAddress>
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
constexpr char kToken[] = "ASK-STUB-TOKEN";

void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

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
            m_buffer[socket] += socket->readAll();
            const QByteArray& buffer = m_buffer[socket];
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            qsizetype length = 0;
            QByteArray authorization;
            for (const QByteArray& raw : lines.mid(1)) {
                const qsizetype colon = raw.indexOf(':');
                const QByteArray name = raw.left(colon).trimmed().toLower();
                if (name == "content-length")
                    length = raw.mid(colon + 1).trimmed().toLongLong();
                else if (name == "authorization")
                    authorization = raw.mid(colon + 1).trimmed();
            }
            if (buffer.size() < end + 4 + length)
                return;
            const QByteArray body = buffer.mid(end + 4, length);
            m_buffer.remove(socket);
            const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
            const QByteArray method = request.value(0);
            const QByteArray path = request.value(1);
            say(method + ' ' + path);
            const bool signedIn = authorization == QByteArray("Bearer ") + kToken;
            const auto [status, answer] = route(method, path, body, signedIn);
            const QByteArray text = QByteArray::fromStdString(answer.dump());
            socket->write("HTTP/1.1 " + QByteArray::number(status) +
                          (status == 200 ? " OK" : " Error") +
                          "\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
            socket->disconnectFromHost();
        });
    }

    std::pair<int, Json> route(const QByteArray& method, const QByteArray& path,
                               const QByteArray& body, bool signedIn)
    {
        const Json d = Json::parse(body.toStdString(), nullptr, false);
        const auto field = [&](const char* key) {
            return d.is_object() && d.contains(key) && d[key].is_string()
                       ? d[key].get<std::string>()
                       : std::string();
        };
        if (method == "GET" && path == "/auth/state")
            return {200, {{"notch", 1}, {"loginRequired", true}}};
        if (method == "POST" && path == "/auth/login") {
            if (field("login") != kLogin || field("password") != kPassword ||
                field("code") != kCode)
                return {401, {{"error", "Wrong identifier, password or code."}}};
            return {200,
                    {{"token", kToken},
                     {"user", {{"login", kLogin}, {"name", "Test Owner"}}},
                     {"session", {{"scope", "notch"}, {"expiresAt", "2099-01-01T00:00:00.000Z"}}}}};
        }
        if (!signedIn)
            return {401, {{"error", "Not authorised: invalid or expired session."}}};
        if (method == "GET" && path == "/api/_notch/hello")
            return {200,
                    {{"me", {{"name", "Test Owner"}, {"login", kLogin}}},
                     {"features", {{"hello", true}, {"ask", true}}},
                     {"session", {{"id", "S1"}, {"expiresAt", "2099-01-01T00:00:00.000Z"}}}}};
        if (method == "POST" && path == "/api/_notch/ask") {
            say("body " + body);
            return {200, {{"reponse", "Answer " + std::to_string(++m_asked)}}};
        }
        return {404, {{"error", "Not found"}}};
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffer;
    int m_asked = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Stub stub;
    if (!stub.listen())
        return 1;
    say("port " + QByteArray::number(stub.port()));
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char c = 0;
        if (std::fread(&c, 1, 1, stdin) != 1)
            QCoreApplication::quit();
    });
    QTimer::singleShot(120'000, &app, &QCoreApplication::quit);
    return app.exec();
}
