#include "support/TlsServer.h"

#include <QSslSocket>
#include <QTimer>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <optional>

namespace {

template <typename T, void (*Free)(T*)> struct Freer
{
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;

QByteArray pem(const std::function<int(BIO*)>& write)
{
    const Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

void extend(X509* cert, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return;
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

} // namespace

LoopbackIdentity LoopbackIdentity::make()
{
    const Key key(EVP_EC_gen("P-256"));
    const Cert cert(X509_new());
    if (!key || !cert)
        return LoopbackIdentity();
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    extend(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    extend(cert.get(), NID_subject_alt_name, "IP:127.0.0.1");
    extend(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        return LoopbackIdentity();
    const QByteArray keyPem = pem([&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    const QByteArray certPem = pem([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); });
    return {QSslKey(keyPem, QSsl::Ec), QSslCertificate(certPem)};
}

QSslConfiguration LoopbackIdentity::clientTrust() const
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setCaCertificates({certificate});
    return c;
}

TlsServer::TlsServer(const LoopbackIdentity& identity, QObject* parent)
    : QObject(parent)
    , m_identity(identity)
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(identity.certificate);
    c.setPrivateKey(identity.key);
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(c);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection())
            serve(static_cast<QSslSocket*>(s));
    });
    m_server.listen(QHostAddress::LocalHost);
}

QUrl TlsServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

namespace {

// The request once its head and the body its length announces are in.
std::optional<TlsServer::Request> whole(const QByteArray& buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    TlsServer::Request r{.method = first.value(0), .path = first.value(1)};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            r.headers.insert(lines[i].left(colon).trimmed().toLower(),
                             lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = r.headers.value("content-length", "0").toLongLong();
    if (buffer.size() - end - 4 < length)
        return std::nullopt;
    r.body = buffer.mid(end + 4, length);
    return r;
}

} // namespace

void TlsServer::serve(QSslSocket* socket)
{
    socket->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QIODevice::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const std::optional<Request> r = whole(*buffer);
        if (!r)
            return;
        requests.append(r->method + ' ' + r->path);
        received.append(*r);
        buffer->clear();
        Answer a;
        if (route)
            a = route(*r);
        else if (m_routes.contains(r->path))
            a = m_routes.value(r->path);
        else if (fallback)
            a = fallback(r->path);
        else
            a = {.status = 404, .body = "no such page"};
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
        for (const auto& [name, value] : a.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(a.body.size()) +
               "\r\nConnection: close\r\n\r\n";
        if (a.trickleMs <= 0) {
            socket->write(out + a.body);
            bodyBytesSent += a.body.size();
            socket->disconnectFromHost();
            return;
        }
        socket->write(out);
        auto* drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket,
                [this, socket, drip, body = a.body, at = qsizetype(0)]() mutable {
                    if (at == body.size()) {
                        drip->stop();
                        socket->disconnectFromHost();
                        return;
                    }
                    socket->write(body.mid(at++, 1));
                    ++bodyBytesSent;
                });
        drip->start(a.trickleMs);
    });
}
