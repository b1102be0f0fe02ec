#include "HttpStub.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

int HttpStub::run()
{
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return 1;
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
    say("port " + QByteArray::number(m_server.serverPort()));
    QSocketNotifier input(0, QSocketNotifier::Read);
    connect(&input, &QSocketNotifier::activated, this, [] {
        char c = 0;
        if (std::fread(&c, 1, 1, stdin) != 1)
            QCoreApplication::quit();
    });
    QTimer::singleShot(600'000, this, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

void HttpStub::say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

std::string HttpStub::field(const QByteArray& body, const char* key)
{
    const Json d = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    return d.is_object() && d.contains(key) && d[key].is_string() ? d[key].get<std::string>()
                                                                  : std::string();
}

QByteArray HttpStub::describe(const Request& request) const
{
    return request.method + ' ' + request.path;
}

void HttpStub::serve(QTcpSocket* socket)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
}

void HttpStub::read(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    Request request;
    for (const QByteArray& raw : lines.mid(1)) {
        const QByteArray line = raw.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0)
            request.headers.insert(line.left(colon).trimmed().toLower(),
                                   line.mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    m_buffers.remove(socket);
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    say(describe(request));

    const Answer answer = route(request);
    const QByteArray tag = answer.etag.isEmpty() ? "" : "ETag: " + answer.etag + "\r\n";
    if (answer.status == 304) {
        socket->write("HTTP/1.1 304 Not Modified\r\n" + tag + "Connection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const QByteArray text = QByteArray::fromStdString(answer.body.dump());
    socket->write(
        "HTTP/1.1 " + QByteArray::number(answer.status) +
        (answer.status == 200 ? " OK" : " Error") +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(text.size()) +
        "\r\n" + tag + "Connection: close\r\n\r\n" + text);
    socket->disconnectFromHost();
}
