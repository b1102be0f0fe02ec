#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class HttpClient;
class QObject;
struct HttpReply;

// What one Notion request came to, as the model acts on it.
struct NotionAnswer
{
    enum class Kind {
        ok,       // 2xx, with its body
        text,     // no address, no answer, or another status: the sentence says which
        refused,  // 401
        noAccess, // 403, 404
        busy,     // 429
    };
    Kind kind = Kind::text;
    QByteArray body;  // ok only
    QString sentence; // text only
};

// The Notion API over the program's HTTP client: the address under the base,
// the bearer key and version headers, and the status read into an answer.
class NotionClient
{
public:
    // `base` gives the API's root address at each call (a setting).
    NotionClient(HttpClient& http, std::function<QString()> base);

    // `path` is relative to the base and already encoded; none when it could
    // not be formed. The answer comes later on the main queue, through `context`.
    void call(const QByteArray& method, const std::optional<QString>& path, const QString& key,
              const std::optional<QByteArray>& body, QObject* context,
              std::function<void(const NotionAnswer&)> done);

    // "data_sources/<id><suffix>" with the id as one percent-encoded segment;
    // none for an id that could name another route ("", "." or "..").
    static std::optional<QString> sourcePath(const QString& id, const QString& suffix = {});
    // The base followed by the path; none unless the base is an https address.
    static std::optional<QUrl> address(const QString& base, const QString& path);
    static NotionAnswer answer(const HttpReply& reply);
    // The "message" text of a JSON object body; empty when there is none.
    static QString message(const QByteArray& body);
    // bot → workspace_name of a users/me answer; empty when absent.
    static QString workspaceName(const QByteArray& body);

private:
    HttpClient& m_http;
    std::function<QString()> m_base;
};
