#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QUrl>

#include <functional>

// A key and a certificate for 127.0.0.1 made at test time, which is its own
// authority: a client trusts the server once the certificate is handed to it.
struct LoopbackIdentity
{
    QSslKey key;
    QSslCertificate certificate;

    static LoopbackIdentity make();
    // What a client needs to trust this identity, and nothing else.
    QSslConfiguration clientTrust() const;
};

// An https server on 127.0.0.1 answering each request from a table of paths.
// One request a connection, then the connection closes.
class TlsServer : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // When set, the head goes at once and the body one byte each this many ms.
        int trickleMs = 0;
    };
    // One request as it arrived.
    struct Request
    {
        QByteArray method;
        QByteArray path;                       // with its query, as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    // Answers a path (with its query) that the table does not hold.
    std::function<Answer(const QByteArray& path)> fallback;
    // Answers every request when set, before the table.
    std::function<Answer(const Request& request)> route;

    explicit TlsServer(const LoopbackIdentity& identity = LoopbackIdentity::make(),
                       QObject* parent = nullptr);

    bool listening() const { return m_server.isListening(); }
    QUrl url(const QString& path) const;
    void answer(const QByteArray& path, const Answer& a) { m_routes.insert(path, a); }
    // The request lines (method and path) received so far.
    QList<QByteArray> requests;
    // The whole requests received so far.
    QList<Request> received;
    // The bytes of answer bodies written so far.
    qint64 bodyBytesSent = 0;
    const LoopbackIdentity& identity() const { return m_identity; }

private:
    void serve(QSslSocket* socket);

    LoopbackIdentity m_identity;
    QSslServer m_server;
    QHash<QByteArray, Answer> m_routes;
};
