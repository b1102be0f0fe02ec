#include "Tovo/connection/SessionStore.h"

#include "base/Json.h"
#include "base/JsonParse.h"

namespace {

using Json = nlohmann::ordered_json;

std::optional<QString> textAt(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

QByteArray SessionJson::encode(const TovoSession& session)
{
    Json object = {{"token", session.token.toStdString()},
                   {"login", session.login.toStdString()},
                   {"name", session.name.toStdString()},
                   {"expiresAt", session.expiresAt.toStdString()}};
    if (session.sessionId)
        object["sessionId"] = session.sessionId->toStdString();
    object["base"] = session.base.toStdString();
    return QByteArray::fromStdString(object.dump());
}

std::optional<TovoSession> SessionJson::decode(const QByteArray& data)
{
    const Json object = JsonParse::parse(data).value_or(Json());
    if (!object.is_object())
        return std::nullopt;
    const auto token = textAt(object, "token");
    const auto login = textAt(object, "login");
    const auto name = textAt(object, "name");
    const auto expiresAt = textAt(object, "expiresAt");
    const auto base = textAt(object, "base");
    if (!token || !login || !name || !expiresAt || !base)
        return std::nullopt;
    std::optional<QString> sessionId;
    if (object.contains("sessionId")) {
        sessionId = textAt(object, "sessionId");
        // a sessionId of another type is a broken record, not a missing id
        if (!sessionId && !object["sessionId"].is_null())
            return std::nullopt;
    }
    return TovoSession{*token, *login, *name, *expiresAt, sessionId, *base};
}

QString VaultError::description() const
{
    return QStringLiteral("Keychain error ") + QString::number(status) + QStringLiteral(" (") +
           (message.isEmpty() ? QStringLiteral("?") : message) + QLatin1Char(')');
}
