#include "Desk/notion/NotionClient.h"

#include "base/JsonParse.h"
#include "platform/HttpClient.h"

#include <QTimer>

namespace {

constexpr double kTimeout = 60; // s for each request
const QString kBadAddress = QStringLiteral("Bad Notion address");

NotionAnswer text(const QString& sentence)
{
    return {.kind = NotionAnswer::Kind::text, .sentence = sentence};
}

std::optional<QString> stringAt(const QByteArray& body, const char* outer, const char* key)
{
    const auto doc = JsonParse::parse(body);
    if (!doc || !doc->is_object())
        return std::nullopt;
    const nlohmann::ordered_json* at = &*doc;
    if (outer) {
        const auto it = at->find(outer);
        if (it == at->end() || !it->is_object())
            return std::nullopt;
        at = &*it;
    }
    const auto it = at->find(key);
    if (it == at->end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

NotionClient::NotionClient(HttpClient& http, std::function<QString()> base)
    : m_http(http)
    , m_base(std::move(base))
{}

std::optional<QString> NotionClient::sourcePath(const QString& id, const QString& suffix)
{
    if (id.isEmpty() || id == u"." || id == u"..")
        return std::nullopt;
    return QStringLiteral("data_sources/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) +
           suffix;
}

std::optional<QUrl> NotionClient::address(const QString& base, const QString& path)
{
    const QUrl root(base, QUrl::StrictMode);
    if (!root.isValid() || root.scheme() != u"https" || root.host().isEmpty())
        return std::nullopt;
    QString rootPath = root.path(QUrl::FullyEncoded);
    if (!rootPath.endsWith(u'/'))
        rootPath += u'/';
    QUrl url = root.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    url.setPath(rootPath + path, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

NotionAnswer NotionClient::answer(const HttpReply& reply)
{
    using Kind = NotionAnswer::Kind;
    if (!reply.answered())
        return text(QStringLiteral("Notion could not be reached (") + reply.error + u')');
    const int status = reply.status;
    if (status >= 200 && status < 300)
        return {.kind = Kind::ok, .body = reply.body};
    if (status == 401)
        return {.kind = Kind::refused};
    if (status == 403 || status == 404)
        return {.kind = Kind::noAccess};
    if (status == 429)
        return {.kind = Kind::busy};
    const QString said = message(reply.body);
    if (!said.isEmpty())
        return text(QStringLiteral("Notion: ") + said);
    return text(QStringLiteral("Notion answered %1").arg(status));
}

QString NotionClient::message(const QByteArray& body)
{
    return stringAt(body, nullptr, "message").value_or(QString());
}

QString NotionClient::workspaceName(const QByteArray& body)
{
    return stringAt(body, "bot", "workspace_name").value_or(QString());
}

void NotionClient::call(const QByteArray& method, const std::optional<QString>& path,
                        const QString& key, const std::optional<QByteArray>& body, QObject* context,
                        std::function<void(const NotionAnswer&)> done)
{
    // the key goes out only over https, and only to a route of the base
    const std::optional<QUrl> url = path ? address(m_base(), *path) : std::nullopt;
    if (!url) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(text(kBadAddress)); });
        return;
    }
    HttpClient::Request request{.url = *url, .method = method, .timeout = kTimeout};
    request.headers = {{"Authorization", "Bearer " + key.toUtf8()},
                       {"Notion-Version", "2025-09-03"}};
    if (body) {
        request.body = *body;
        request.headers.append(
            std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    }
    m_http.send(request, context,
                [done = std::move(done)](const HttpReply& reply) { done(answer(reply)); });
}
