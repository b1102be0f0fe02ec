#include "Tovo/connection/KeshClient.h"

#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/TovoAnswer.h"
#include "Tovo/connection/TovoStatus.h"
#include "base/JsonParse.h"
#include "base/Log.h"
#include "base/TextFold.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

const QString kFullSession = QStringLiteral(
    "The server opened a full session instead of a notch session — refused and closed");

// Text that is not JSON, or nests too deep, reads as a null value.
Json parseJson(const QByteArray& body)
{
    return JsonParse::parse(body).value_or(Json());
}

std::optional<QString> text(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

const Json& member(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// The integer part of a JSON number; nothing when it is not one or is out of range.
std::optional<qint64> integerValue(const Json& value)
{
    if (value.is_number_unsigned()) {
        const quint64 number = value.get<quint64>();
        return number > quint64(std::numeric_limits<qint64>::max())
                   ? std::optional<qint64>(std::numeric_limits<qint64>::max())
                   : std::optional<qint64>(qint64(number));
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_number_float())
        return std::nullopt;
    const double number = std::trunc(value.get<double>());
    if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18)
        return std::nullopt;
    return qint64(number);
}

// What the log may show of a request: never its query (a who query names a person).
QString logged(const QString& method, const QString& path)
{
    return method + QLatin1Char(' ') + path.section(QLatin1Char('?'), 0, 0);
}

// Every call but the login reads its answer the same way: value or failure.
template <class T, class Read>
TovoResult<T> readAnswer(const SendResult& sent, bool notchRoute, Read&& read)
{
    if (const auto* why = std::get_if<TovoWhy>(&sent))
        return TovoFail::unreachable(*why);
    const TovoAnswer answer = TovoAnswer::classify(std::get<HTTPResponse>(sent), notchRoute);
    if (const TovoFail* fail = answer.fail())
        return *fail;
    return read(*answer.object());
}

template <class T> QFuture<TovoResult<T>> ready(const TovoResult<T>& result)
{
    return QtFuture::makeReadyFuture(result);
}

} // namespace

QString TovoFail::tag() const
{
    switch (kind) {
    case Kind::signedOut:
        return QStringLiteral("signedOut(") + text + QLatin1Char(')');
    case Kind::refused:
        return QStringLiteral("refused(") + QString::number(status) + QStringLiteral(", ") + text +
               QLatin1Char(')');
    case Kind::unreachable:
        return QStringLiteral("unreachable(") + why.sentence() + QLatin1Char(')');
    case Kind::olderServer:
        return QStringLiteral("olderServer");
    case Kind::stepUp:
        return QStringLiteral("stepUp");
    }
    return {};
}

QString TovoFail::sentence(const QString& stepUp) const
{
    switch (kind) {
    case Kind::signedOut:
        return TovoStatus::signedOut().sentence(); // the server's own text is not shown
    case Kind::refused:
        return text;
    case Kind::unreachable:
        return why.sentence();
    case Kind::olderServer:
        return TovoStatus::olderServer().sentence();
    case Kind::stepUp:
        return stepUp;
    }
    return text;
}

TovoAnswer TovoAnswer::classify(const HTTPResponse& response, bool notchRoute)
{
    const Json parsed = parseJson(response.body);
    const bool isObject = parsed.is_object();
    const QString t =
        text(parsed, "error").value_or(QStringLiteral("HTTP ") + QString::number(response.status));
    if (response.status >= 200 && response.status <= 299) {
        if (isObject)
            return {parsed};
        return {notchRoute
                    ? TovoFail::olderServer()
                    : TovoFail::refused(response.status, QStringLiteral("Unreadable answer"))};
    }
    if (response.status == 401) {
        const Json& stepup = member(parsed, "stepup");
        if (stepup.is_boolean() && stepup.get<bool>())
            return {TovoFail::stepUp()};
        return {TovoFail::signedOut(t)};
    }
    if (response.status == 404 && notchRoute)
        return {TovoFail::olderServer()};
    return {TovoFail::refused(response.status, t)};
}

QString TovoAnswer::written() const
{
    if (const Json* d = object())
        return QStringLiteral("object(") + QString::fromStdString(d->dump()) + QLatin1Char(')');
    return fail()->tag();
}

std::optional<TovoFail>
KeshClient::readObject(const HTTPResponse& response,
                       const std::function<bool(const nlohmann::ordered_json&)>& read)
{
    const TovoAnswer answer = TovoAnswer::classify(response, true);
    if (const TovoFail* fail = answer.fail())
        return *fail;
    if (!read(*answer.object()))
        return TovoFail::refused(response.status, kUnreadableAnswer);
    return std::nullopt;
}

KeshClient::KeshClient(const TovoBase& base, std::shared_ptr<RouteProving> prover,
                       std::shared_ptr<TovoTransport> transport, QObject* parent)
    : QObject(parent)
    , m_base(base)
    , m_prover(std::move(prover))
    , m_transport(std::move(transport))
{}

KeshClient::~KeshClient() = default;

QString KeshClient::userAgent()
{
    static const QString agent = [] {
        const QString version = QCoreApplication::applicationVersion();
        return QStringLiteral("Brisel/") + (version.isEmpty() ? QStringLiteral("0") : version) +
               QStringLiteral(" (Tamrish; Mac)");
    }();
    return agent;
}

QFuture<SendResult> KeshClient::callRaw(const QString& method, const QString& path,
                                        const std::optional<QString>& token,
                                        const std::optional<QByteArray>& body, double timeout,
                                        const Headers& headers)
{
    const auto sentOut = std::make_shared<bool>(false); // for the log: built and handed over
    return m_prover->prove(m_base)
        .then(
            this,
            [this, method, path, token, body, timeout, headers, sentOut](const RouteResult& proof) {
                if (const auto* why = std::get_if<TovoWhy>(&proof)) {
                    Log::line("[tovo]", logged(method, path) + QStringLiteral(" not built: ") +
                                            why->sentence());
                    return QtFuture::makeReadyFuture(SendResult(*why));
                }
                HTTPRequest request{method, path, {}, body};
                request.headers.append({QStringLiteral("User-Agent"), userAgent()});
                request.headers.append(
                    {QStringLiteral("Accept"), QStringLiteral("application/json")});
                if (token)
                    request.headers.append(
                        {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token});
                // an upload names its own type; two Content-Type lines would be ambiguous
                const bool typed = std::any_of(headers.begin(), headers.end(), [](const auto& h) {
                    return h.first.compare(QLatin1String("content-type"), Qt::CaseInsensitive) == 0;
                });
                if (body && !typed)
                    request.headers.append(
                        {QStringLiteral("Content-Type"), QStringLiteral("application/json")});
                request.headers.append(headers);
                m_built.append(method + QLatin1Char(' ') + path);
                *sentOut = true;
                return m_transport->send(request, m_base, std::get<TovoRoute>(proof), timeout);
            })
        .unwrap()
        // the transport finishes on its own thread; the answer comes back to ours
        .then(this, [method, path, sentOut](const SendResult& sent) {
            if (*sentOut && Log::on()) {
                const auto* response = std::get_if<HTTPResponse>(&sent);
                Log::line("[tovo]", logged(method, path) + QStringLiteral(" → ") +
                                        (response ? QString::number(response->status)
                                                  : std::get<TovoWhy>(sent).sentence()));
            }
            return sent;
        });
}

QFuture<TovoResult<AuthState>> KeshClient::state()
{
    return callRaw(QStringLiteral("GET"), QLatin1String(KeshRoutes::authState), std::nullopt,
                   std::nullopt, KeshRoutes::readTimeout)
        .then(this, [](const SendResult& sent) {
            return readAnswer<AuthState>(sent, false, [](const Json& d) -> TovoResult<AuthState> {
                const auto notch = integerValue(member(d, "notch"));
                if (!notch || *notch <= 0)
                    return TovoFail::olderServer();
                const Json& required = member(d, "loginRequired");
                return AuthState{*notch, required.is_boolean() ? required.get<bool>() : true};
            });
        });
}

QFuture<TovoResult<TovoSession>> KeshClient::login(const QString& login, const QString& password,
                                                   const QString& code)
{
    const Json body = {{"login", login.toStdString()},
                       {"password", password.toStdString()},
                       {"code", code.toStdString()},
                       {"client", "brisel"}};
    const QByteArray bytes = QByteArray::fromStdString(body.dump());
    return callRaw(QStringLiteral("POST"), QLatin1String(KeshRoutes::authLogin), std::nullopt,
                   bytes, KeshRoutes::markTimeout)
        .then(this,
              [this, login, code](const SendResult& sent) -> QFuture<TovoResult<TovoSession>> {
                  const auto* response = std::get_if<HTTPResponse>(&sent);
                  if (!response)
                      return ready<TovoSession>(TovoFail::unreachable(std::get<TovoWhy>(sent)));
                  const Json d = parseJson(response->body);
                  const auto token = text(d, "token");
                  if (response->status == 200 && token) {
                      const Json& session = member(d, "session");
                      if (text(session, "scope") == QStringLiteral("notch")) {
                          const Json& user = member(d, "user");
                          return ready<TovoSession>(
                              TovoSession{*token, text(user, "login").value_or(login),
                                          text(user, "name").value_or(login),
                                          text(session, "expiresAt").value_or(QString()),
                                          std::nullopt, m_base.label()});
                      }
                      // a full session must not stay open: close it, keep nothing
                      return callRaw(QStringLiteral("POST"), QLatin1String(KeshRoutes::authLogout),
                                     *token, std::nullopt, KeshRoutes::readTimeout)
                          .then(this, [](const SendResult&) -> TovoResult<TovoSession> {
                              return TovoFail::refused(200, kFullSession);
                          });
                  }
                  if (response->status == 401) {
                      const Json& needCode = member(d, "needCode");
                      if (needCode.is_boolean() && needCode.get<bool>())
                          return ready<TovoSession>(TovoFail::refused(
                              401, code.isEmpty() ? QStringLiteral("Six-digit code required.")
                                                  : QStringLiteral("Wrong six-digit code.")));
                      return ready<TovoSession>(
                          TovoFail::refused(401, QStringLiteral("Wrong identifier or password.")));
                  }
                  return ready<TovoSession>(TovoFail::refused(
                      response->status,
                      text(d, "error")
                          .value_or(QStringLiteral("HTTP ") + QString::number(response->status))));
              })
        .unwrap();
}

QFuture<TovoResult<TovoHello>> KeshClient::hello(const QString& token)
{
    return callRaw(QStringLiteral("GET"), QLatin1String(KeshRoutes::hello), token, std::nullopt,
                   KeshRoutes::readTimeout)
        .then(this, [](const SendResult& sent) {
            return readAnswer<TovoHello>(sent, true, [](const Json& d) -> TovoResult<TovoHello> {
                TovoHello hello;
                hello.name = text(member(d, "me"), "name").value_or(QString());
                hello.login = text(member(d, "me"), "login").value_or(QString());
                hello.sessionId = text(member(d, "session"), "id");
                hello.expiresAt = text(member(d, "session"), "expiresAt");
                const Json& features = member(d, "features");
                if (features.is_object()) {
                    for (const auto& [name, on] : features.items()) {
                        if (on.is_boolean() && on.get<bool>())
                            hello.features.append(QString::fromStdString(name));
                    }
                }
                hello.features.sort();
                return hello;
            });
        });
}

QFuture<TovoResult<std::monostate>> KeshClient::logout(const QString& token)
{
    return callRaw(QStringLiteral("POST"), QLatin1String(KeshRoutes::authLogout), token,
                   std::nullopt, KeshRoutes::readTimeout)
        .then(this, [](const SendResult& sent) {
            return readAnswer<std::monostate>(
                sent, false, [](const Json&) -> TovoResult<std::monostate> { return {}; });
        });
}

QFuture<SendResult> KeshClient::get(const QString& path, const QString& token,
                                    const std::optional<QString>& etag, double timeout)
{
    Headers extra;
    if (etag)
        extra.append({QStringLiteral("If-None-Match"), *etag});
    return callRaw(QStringLiteral("GET"), path, token, std::nullopt, timeout, extra);
}

std::optional<QString> KeshClient::etagOf(const HTTPResponse& response)
{
    for (auto it = response.headers.constBegin(); it != response.headers.constEnd(); ++it) {
        if (it.key().compare(QLatin1String("etag"), Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return std::nullopt;
}

QFuture<TovoResult<std::monostate>> KeshClient::markHandled(const QString& id, const QString& token)
{
    const auto path = KeshRoutes::replyDone(id);
    if (!path)
        return ready<std::monostate>(
            TovoFail::refused(0, QStringLiteral("This message has no id the server can take")));
    return post(*path, token);
}

QFuture<TovoResult<std::monostate>> KeshClient::post(const QString& path, const QString& token)
{
    return callRaw(QStringLiteral("POST"), path, token, QByteArrayLiteral("{}"),
                   KeshRoutes::markTimeout)
        .then(this, [](const SendResult& sent) {
            return readAnswer<std::monostate>(
                sent, true, [](const Json&) -> TovoResult<std::monostate> { return {}; });
        });
}

QFuture<SendResult> KeshClient::upload(const Upload& upload)
{
    const Headers headers = {
        {QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream")},
        {QStringLiteral("X-Notch-Meta"), QString::fromUtf8(upload.meta)},
        {QStringLiteral("X-Filename"), filenameHeader(upload.fileName, upload.fallbackName)},
    };
    return callRaw(QStringLiteral("POST"), upload.path, upload.token, upload.bytes, upload.timeout,
                   headers);
}

QString KeshClient::filenameHeader(const QString& name, const QString& fallback)
{
    if (!name.isValidUtf16())
        return fallback;
    QString out;
    for (const char32_t c : name.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (TextFold::wordCharacter(c)) {
            out += character;
            continue;
        }
        for (const char byte : character.toUtf8())
            out += u'%' +
                   QStringLiteral("%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString KeshClient::segment(const QString& id)
{
    QString kept;
    for (const char32_t scalar : id.toUcs4()) {
        const bool ascii = (scalar >= U'a' && scalar <= U'z') ||
                           (scalar >= U'A' && scalar <= U'Z') ||
                           (scalar >= U'0' && scalar <= U'9') || scalar == U'_' || scalar == U'-';
        if (ascii)
            kept += QChar(char16_t(scalar));
    }
    return kept;
}

QString KeshClient::whoPath(const QString& q, const QString& kind)
{
    // the query characters less & # + = ? and /, which would end or extend the parameter
    const QByteArray encoded = q.toUtf8().toPercentEncoding("!$'()*,;:@");
    return QLatin1String(KeshRoutes::who) + QStringLiteral("?q=") + QString::fromLatin1(encoded) +
           QStringLiteral("&kind=") + kind;
}
