#include "platform/HttpClient.h"

#include "base/Guarded.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// A jar that keeps nothing and sends nothing.
class NoCookies final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// Whether the request failed only by the status the server answered with.
bool statusError(QNetworkReply::NetworkError e)
{
    return e == QNetworkReply::NoError ||
           (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError) ||
           (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(443) == b.port(443);
}

// Why a request was cut off.
struct Cut
{
    QString failure;
    bool overCap = false;
    bool late = false; // the deadline passed
};

int millis(double seconds)
{
    return int(std::clamp(seconds * 1000, 0.0, double(INT_MAX)));
}

// Moves what has arrived into `fd`; false (with the reason in `cut`) when it cannot.
bool drain(QNetworkReply* reply, int fd, Cut& cut)
{
    char chunk[64 * 1024];
    for (;;) {
        const qint64 got = reply->read(chunk, sizeof chunk);
        if (got <= 0)
            return true;
        qint64 done = 0;
        while (done < got) {
            const ssize_t n = ::write(fd, chunk + done, size_t(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                cut.failure = QStringLiteral("the body could not be stored (%1)")
                                  .arg(QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
            done += n;
        }
    }
}

void finish(QNetworkReply* reply, const std::function<void(const HttpReply&)>& done, Cut& cut,
            int fd)
{
    HttpReply r;
    if (fd >= 0 && cut.failure.isEmpty())
        drain(reply, fd, cut);
    const QString& failure = cut.failure;
    r.overCap = cut.overCap;
    // the idle guard aborts the reply with no reason of ours
    const QNetworkReply::NetworkError e = reply->error();
    r.timedOut = cut.late || (failure.isEmpty() && (e == QNetworkReply::OperationCanceledError ||
                                                    e == QNetworkReply::TimeoutError));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!failure.isEmpty()) {
        r.error = failure;
    } else if (status <= 0 || !statusError(reply->error())) {
        r.error = reply->errorString();
    } else {
        r.status = status;
        if (fd < 0)
            r.body = reply->readAll();
    }
    if (r.error.isEmpty() && !r.ok())
        r.error = QStringLiteral("HTTP status %1").arg(r.status);
    reply->deleteLater();
    if (done)
        done(r);
}

} // namespace

HttpClient& HttpClient::shared()
{
    static HttpClient* client = new HttpClient(std::nullopt, QCoreApplication::instance());
    return *client;
}

HttpClient::HttpClient(const std::optional<QSslConfiguration>& tls, QObject* parent)
    : QObject(parent)
    , m_tls(tls)
{}

HttpClient::~HttpClient() = default;

QNetworkAccessManager& HttpClient::net()
{
    // made at the first request: most clients of a start never send one
    if (!m_net) {
        m_net = new QNetworkAccessManager(this);
        m_net->setCookieJar(new NoCookies(m_net));
        m_net->setCache(nullptr);
        m_net->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return *m_net;
}

void HttpClient::send(const Request& request, const QObject* context,
                      std::function<void(const HttpReply&)> done)
{
    Q_ASSERT(context); // without one no answer would ever come
    transfer(request, guarded(context, [done = std::move(done)](const HttpReply& reply) {
                 if (done)
                     done(reply);
             }));
}

void HttpClient::transfer(const Request& request, std::function<void(const HttpReply&)> done)
{
    QNetworkRequest q(request.url);
    // the idle guard; the deadline below bounds the whole exchange
    q.setTransferTimeout(millis(request.timeout));
    q.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    q.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    q.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    q.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    q.setMaximumRedirectsAllowed(5);
    for (const auto& [name, value] : request.headers)
        q.setRawHeader(name, value);
    if (m_tls)
        q.setSslConfiguration(*m_tls);

    QNetworkReply* reply = request.method == "GET" && request.body.isEmpty()
                               ? net().get(q)
                               : net().sendCustomRequest(q, request.method, request.body);
    // the reason a request was cut off, kept for the answer
    auto cut = std::make_shared<Cut>();
    // credentials stay with the origin they were given for
    const bool credentials = q.hasRawHeader("Authorization");
    connect(reply, &QNetworkReply::redirected, reply,
            [reply, cut, credentials, from = request.url](const QUrl& to) {
                if (to.scheme() != QLatin1String("https"))
                    cut->failure = QStringLiteral("a redirect to %1 was refused").arg(to.scheme());
                else if (credentials && !sameOrigin(from, to))
                    cut->failure = QStringLiteral("a redirect to another host was refused");
                if (cut->failure.isEmpty()) {
                    emit reply->redirectAllowed();
                    return;
                }
                reply->abort();
            });
    // a server that trickles its answer would hold an idle guard forever
    const double deadline = request.deadline > 0 ? request.deadline : request.timeout;
    if (deadline > 0)
        QTimer::singleShot(millis(deadline), reply, [reply, cut] {
            if (reply->isFinished() || !cut->failure.isEmpty())
                return;
            cut->late = true;
            reply->abort();
        });
    const qint64 cap = request.maxBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cut, cap](qint64 got, qint64) {
        if (got <= cap || !cut->failure.isEmpty())
            return;
        cut->failure = QStringLiteral("the answer passed %1 bytes").arg(cap);
        cut->overCap = true;
        reply->abort();
    });
    const int fd = request.bodyFd;
    if (fd >= 0) {
        // a bounded buffer: the body goes to the descriptor as it comes
        reply->setReadBufferSize(1024 * 1024);
        connect(reply, &QNetworkReply::readyRead, reply, [reply, cut, fd] {
            if (cut->failure.isEmpty() && !drain(reply, fd, *cut))
                reply->abort();
        });
    }
    connect(reply, &QNetworkReply::finished, this,
            [reply, cut, fd, done = std::move(done)] { finish(reply, done, *cut, fd); });
}
