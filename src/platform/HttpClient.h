#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// What one request brought back. `ok` only for a 2xx answer read whole.
struct HttpReply
{
    int status = 0;        // 0 when no whole answer came
    QByteArray body;       // the answer's body, whatever its status
    QString error;         // empty when ok
    bool overCap = false;  // the body passed the request's byte cap
    bool timedOut = false; // cut off by the request's deadline or its idle guard
    bool ok() const { return error.isEmpty() && status >= 200 && status < 300; }
    bool answered() const { return status > 0; }
};

// The one HTTP client of the program: no cookies, no cache, a deadline on
// every request, a cap on what is read, and redirects followed only to https
// (and, for a request that carries credentials, only to its own origin).
// Answers come on the main queue. Tests replace `transfer` to script the network.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QUrl url;
        QByteArray method = "GET";
        QByteArray body; // sent when not empty
        // Seconds with nothing moving, and from the call to the whole answer.
        double timeout = 10;
        // Seconds from the call to the whole answer when that is not
        // `timeout` (a large download takes longer than it may stall); 0: `timeout`.
        double deadline = 0;
        qint64 maxBytes = 10 * 1024 * 1024; // a longer body fails the request
        QList<std::pair<QByteArray, QByteArray>> headers;
        // When set, the body is written to this descriptor as it arrives and
        // never held in memory; the reply's body stays empty. Not closed here.
        int bodyFd = -1;
    };

    // The system's trusted certificates.
    static HttpClient& shared();
    // `tls` replaces the system's TLS settings (a test's own authority).
    explicit HttpClient(const std::optional<QSslConfiguration>& tls = std::nullopt,
                        QObject* parent = nullptr);
    ~HttpClient() override;

    // Sends the request with its method, once: no retry. The answer is
    // dropped once `context` is gone, as a timer's with a context object.
    void send(const Request& request, const QObject* context,
              std::function<void(const HttpReply&)> done);
    void get(const Request& request, const QObject* context,
             std::function<void(const HttpReply&)> done)
    {
        send(request, context, std::move(done));
    }

protected:
    // The exchange itself: `done` gets the answer whoever asked.
    virtual void transfer(const Request& request, std::function<void(const HttpReply&)> done);

private:
    QNetworkAccessManager& net();

    QNetworkAccessManager* m_net = nullptr;
    std::optional<QSslConfiguration> m_tls;
};
