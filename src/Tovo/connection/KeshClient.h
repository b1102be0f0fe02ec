#pragma once

#include "Tovo/connection/HTTPMessage.h"
#include "Tovo/connection/TovoBase.h"
#include "Tovo/connection/TovoSession.h"
#include "Tovo/connection/TovoTransport.h"
#include "Tovo/connection/TovoWhy.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <variant>

class RouteProving;

// What a feature shows when the server asks for the six-digit code again.
inline const QString kStepUpSentence =
    QStringLiteral("Needs your six-digit code — open TOVO… to confirm");

// Why a server call gave no value.
struct TovoFail
{
    enum class Kind { signedOut, refused, unreachable, olderServer, stepUp };

    Kind kind = Kind::refused;
    int status = 0; // refused only
    QString text;   // signedOut and refused
    TovoWhy why;    // unreachable only

    static TovoFail signedOut(const QString& text) { return {Kind::signedOut, 0, text}; }
    static TovoFail refused(int status, const QString& text)
    {
        return {Kind::refused, status, text};
    }
    static TovoFail unreachable(const TovoWhy& why) { return {Kind::unreachable, 0, {}, why}; }
    static TovoFail olderServer() { return {Kind::olderServer}; }
    static TovoFail stepUp() { return {Kind::stepUp}; }

    // The short label the checks print: "refused(401, Wrong six-digit code.)"
    QString tag() const;
    // The sentence a feature shows for it: a refusal's own text, the route's
    // reason, or the standard words of the other cases; `stepUp` for a step-up.
    QString sentence(const QString& stepUp = kStepUpSentence) const;
    bool operator==(const TovoFail&) const = default;
};

// The outcome of every server call: the value, or why there is none.
template <class T> using TovoResult = std::variant<T, TovoFail>;

template <class T> QString resultTag(const TovoResult<T>& result)
{
    if (const auto* fail = std::get_if<TovoFail>(&result))
        return fail->tag();
    return QStringLiteral("ok");
}

struct AuthState
{
    std::optional<qint64> notchAPI;
    bool loginRequired = true;
    bool operator==(const AuthState&) const = default;
};

struct TovoHello
{
    QString name;
    QString login;
    std::optional<QString> sessionId;
    std::optional<QString> expiresAt;
    QStringList features; // ascending
    bool operator==(const TovoHello&) const = default;
};

// A feed read that decoded: the record, and the answer's ETag as received.
template <class T> struct TovoFetched
{
    T record;
    std::optional<QString> etag;
    bool operator==(const TovoFetched&) const = default;
};

// The server answered 304: the caller's copy is current.
struct TovoNotModified
{
    bool operator==(const TovoNotModified&) const = default;
};

// The outcome of a feed read: ok, fail or notModified.
template <class T> using TovoFetch = std::variant<TovoFetched<T>, TovoFail, TovoNotModified>;

// The refusal text of a 2xx object that does not decode as the record.
inline const QString kUnreadableAnswer = QStringLiteral("Unreadable answer from the server");

// The client of the Kesh server. Every call proves the route first; without a
// route nothing is built, no header is formed and nothing is sent. Lives on the
// GUI thread; its futures finish there.
class KeshClient : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QString, QString>>;

    KeshClient(const TovoBase& base, std::shared_ptr<RouteProving> prover,
               std::shared_ptr<TovoTransport> transport, QObject* parent = nullptr);
    ~KeshClient() override;

    static QString userAgent();

    const TovoBase& base() const { return m_base; }
    // "METHOD /path" of every request built, in order; never cleared.
    const QStringList& built() const { return m_built; }

    QFuture<SendResult> callRaw(const QString& method, const QString& path,
                                const std::optional<QString>& token,
                                const std::optional<QByteArray>& body, double timeout,
                                const Headers& headers = {});

    QFuture<TovoResult<AuthState>> state();
    QFuture<TovoResult<TovoSession>> login(const QString& login, const QString& password,
                                           const QString& code);
    QFuture<TovoResult<TovoHello>> hello(const QString& token);
    QFuture<TovoResult<std::monostate>> logout(const QString& token);

    // An authenticated GET of the notch interface decoded as T (T::fromJson);
    // etag goes out as If-None-Match, the last header. path is the whole
    // target, already encoded.
    template <class T>
    QFuture<TovoFetch<T>> fetch(const QString& path, const QString& token,
                                const std::optional<QString>& etag, double timeout = 8);
    // One answer read as T; a 304 is fetch's to recognise, before this.
    template <class T> static TovoFetch<T> decode(const HTTPResponse& response);
    // The answer's top-level object handed to `read`; why there is no value
    // when the answer has none or `read` finds it unreadable.
    static std::optional<TovoFail>
    readObject(const HTTPResponse& response,
               const std::function<bool(const nlohmann::ordered_json&)>& read);

    // POST /api/_notch/replies/<segment>/done with "{}"; an id with no safe
    // character sends nothing.
    QFuture<TovoResult<std::monostate>> markHandled(const QString& id, const QString& token);
    // A POST of "{}" to a notch route (15 s); any JSON object is ok.
    QFuture<TovoResult<std::monostate>> post(const QString& path, const QString& token);

    // A file's bytes as they are, to a notch route: "Content-Type:
    // application/octet-stream" in place of JSON's, then "X-Notch-Meta" (the
    // meta JSON) and "X-Filename" (fileName encoded, else `fallbackName`).
    struct Upload
    {
        QString path;
        QString token;
        QByteArray bytes;
        QByteArray meta;
        QString fileName;
        QString fallbackName;
        double timeout = 0;
    };
    QFuture<SendResult> upload(const Upload& upload);

    // Letters, marks and numbers as they are, every other character %XX per
    // UTF-8 byte; `fallback` when the name is no valid text.
    static QString filenameHeader(const QString& name, const QString& fallback);
    // The id kept to ASCII letters, digits, "_" and "-": it cannot leave its segment.
    static QString segment(const QString& id);
    // /api/_notch/who?q=<q encoded>&kind=<kind>; the query cannot add a parameter.
    static QString whoPath(const QString& q, const QString& kind);

private:
    QFuture<SendResult> get(const QString& path, const QString& token,
                            const std::optional<QString>& etag, double timeout);
    static std::optional<QString> etagOf(const HTTPResponse& response);

    TovoBase m_base;
    std::shared_ptr<RouteProving> m_prover;
    std::shared_ptr<TovoTransport> m_transport;
    QStringList m_built;
};

template <class T>
QFuture<TovoFetch<T>> KeshClient::fetch(const QString& path, const QString& token,
                                        const std::optional<QString>& etag, double timeout)
{
    return get(path, token, etag, timeout).then(this, [](const SendResult& sent) -> TovoFetch<T> {
        if (const auto* why = std::get_if<TovoWhy>(&sent))
            return TovoFail::unreachable(*why);
        const HTTPResponse& response = std::get<HTTPResponse>(sent);
        // before any reading: a 304 has no body worth looking at
        if (response.status == 304)
            return TovoNotModified{};
        return decode<T>(response);
    });
}

template <class T> TovoFetch<T> KeshClient::decode(const HTTPResponse& response)
{
    std::optional<T> record;
    const std::optional<TovoFail> fail =
        readObject(response, [&record](const nlohmann::ordered_json& object) {
            record = T::fromJson(object);
            return record.has_value();
        });
    if (fail)
        return *fail;
    return TovoFetched<T>{std::move(*record), etagOf(response)};
}
