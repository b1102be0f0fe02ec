#pragma once

#include "base/Json.h"
#include "support/TlsServer.h"

#include <QUrl>

#include <functional>
#include <optional>

// A Notion API on the loopback TLS server, under "/v1/": users/me, search,
// one data source and a source's query, each answered by a hook the test
// may replace. Every request it received stays in `server.received`.
class NotionFake
{
public:
    using Json = nlohmann::ordered_json;
    using Answer = TlsServer::Answer;
    using Request = TlsServer::Request;

    TlsServer server;
    Answer me{.body = R"({"object":"user","bot":{"workspace_name":"Acme"}})"};
    // one page: `sources`, no more
    QList<Json> sources;
    std::function<Answer(const Request&)> search = [this](const Request&) {
        return json(list(sources));
    };
    // the id is decoded from its path segment
    std::function<Answer(const QString& id)> source = [](const QString&) {
        return Answer{.status = 404, .body = R"({"message":"no such source"})"};
    };
    // one page: the source's `pages`, no more
    QHash<QString, QList<Json>> pages;
    std::function<Answer(const QString& id, const Request&)> query =
        [this](const QString& id, const Request&) { return json(list(pages.value(id))); };
    // runs as each request arrives, before it is answered
    std::function<void(const Request&)> arrived;

    NotionFake()
    {
        server.route = [this](const Request& r) {
            if (arrived)
                arrived(r);
            return answer(r);
        };
    }

    QString base() const { return server.url(QStringLiteral("/v1/")).toString(); }

    // Requests whose method is `method` and whose path starts with `prefix`.
    QList<Request> sent(const QByteArray& method, const QByteArray& prefix = "/v1/") const
    {
        QList<Request> out;
        for (const Request& r : server.received)
            if (r.method == method && r.path.startsWith(prefix))
                out.append(r);
        return out;
    }

    static Answer json(const Json& body, int status = 200)
    {
        return {.status = status, .body = QByteArray::fromStdString(body.dump())};
    }

    static Json list(const QList<Json>& results, const std::optional<std::string>& next = {})
    {
        Json l = {{"object", "list"}, {"results", Json::array()}};
        for (const Json& r : results)
            l["results"].push_back(r);
        l["has_more"] = next.has_value();
        l["next_cursor"] = next ? Json(*next) : Json(nullptr);
        return l;
    }

    // A data source read by its "Due" date ("d1"), with a second date "d2".
    static Json dataSource(const std::string& id, const std::string& name)
    {
        return {
            {"object", "data_source"},
            {"id", id},
            {"title", Json::array({{{"plain_text", name}}})},
            {"properties",
             {{"Due", {{"id", "d1"}, {"name", "Due"}, {"type", "date"}, {"date", Json::object()}}},
              {"Other",
               {{"id", "d2"}, {"name", "Other"}, {"type", "date"}, {"date", Json::object()}}}}}};
    }

    // A page dated `start` in the property `prop`.
    static Json page(const std::string& id, const std::string& title, const std::string& start,
                     const std::string& prop = "d1")
    {
        return {{"object", "page"},
                {"id", id},
                {"url", "https://www.notion.so/" + id},
                {"properties",
                 {{"Name",
                   {{"id", "title"},
                    {"type", "title"},
                    {"title", Json::array({{{"plain_text", title}}})}}},
                  {"When", {{"id", prop}, {"type", "date"}, {"date", {{"start", start}}}}}}}};
    }

    // The string at `key` of a request's JSON body, searched at any depth.
    static std::optional<std::string> find(const QByteArray& body, const std::string& key)
    {
        const Json doc = Json::parse(body.toStdString(), nullptr, false);
        std::optional<std::string> out;
        std::function<void(const Json&)> walk = [&](const Json& j) {
            if (out)
                return;
            if (j.is_object())
                for (const auto& [k, v] : j.items()) {
                    if (k == key && v.is_string())
                        out = v.get<std::string>();
                    walk(v);
                }
            if (j.is_array())
                for (const Json& v : j)
                    walk(v);
        };
        walk(doc);
        return out;
    }

private:
    Answer answer(const Request& r) const
    {
        const QByteArray p = r.path;
        if (r.method == "GET" && p == "/v1/users/me")
            return me;
        if (r.method == "POST" && p == "/v1/search")
            return search(r);
        const QByteArray prefix = "/v1/data_sources/";
        if (!p.startsWith(prefix))
            return {.status = 404, .body = "{}"};
        QByteArray rest = p.mid(prefix.size());
        const bool isQuery = rest.endsWith("/query");
        if (isQuery)
            rest.chop(6);
        if (rest.contains('/'))
            return {.status = 404, .body = "{}"}; // not one segment
        const QString id = QUrl::fromPercentEncoding(rest);
        if (isQuery && r.method == "POST")
            return query(id, r);
        if (!isQuery && r.method == "GET")
            return source(id);
        return {.status = 404, .body = "{}"};
    }
};
