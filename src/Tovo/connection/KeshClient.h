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

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

class RouteProving;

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

// One answer classified: the top-level JSON object of a success, or a failure
// (never unreachable).
using TovoAnswer = std::variant<nlohmann::ordered_json, TovoFail>;

namespace TovoAnswers {
TovoAnswer classify(const HTTPResponse& response, bool notchRoute);
} // namespace TovoAnswers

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

private:
    TovoBase m_base;
    std::shared_ptr<RouteProving> m_prover;
    std::shared_ptr<TovoTransport> m_transport;
    QStringList m_built;
};
