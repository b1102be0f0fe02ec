#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>

#include <nlohmann/json.hpp>
#include <string>

class QTcpSocket;

// The skeleton of the tests' loopback HTTP stand-ins: 127.0.0.1, one request
// per connection, JSON answers. A stub gives its routes; run() prints
// "port <n>", then one line per request, and returns when standard input
// closes or after ten minutes, whichever comes first.
class HttpStub : public QObject
{
public:
    using Json = nlohmann::ordered_json;

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    struct Answer
    {
        int status = 200;
        Json body;
        QByteArray etag; // sent as the ETag header when not empty
    };

    // Listens and serves until the input closes; 1 when nothing could listen.
    int run();

    // Prints one line to standard output at once, so a test waiting on it sees it.
    static void say(const QByteArray& line);
    // The string at `key` of a JSON object body; empty when absent or not a string.
    static std::string field(const QByteArray& body, const char* key);

protected:
    virtual Answer route(const Request& request) = 0;
    // The line printed for a request before it is routed.
    virtual QByteArray describe(const Request& request) const;

private:
    void serve(QTcpSocket* socket);
    void read(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers; // what each connection sent so far
};
