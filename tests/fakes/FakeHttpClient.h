#pragma once

#include "platform/HttpClient.h"

#include <deque>
#include <functional>
#include <vector>

// The network as the test scripts it: every request is kept; `answer` gives
// its reply at once, or none to hold it until the test calls `release`. As
// with the real client, a reply whose caller's context is gone is dropped.
class FakeHttpClient final : public HttpClient
{
public:
    struct Sent
    {
        Request request;
        std::function<void(const HttpReply&)> done;
        bool answered = false;
    };

    std::function<std::optional<HttpReply>(const Request&)> answer;
    std::deque<Sent> sent;

    // Answers a held request.
    void release(size_t index, const HttpReply& reply)
    {
        Sent& s = sent.at(index);
        if (s.answered)
            return;
        s.answered = true;
        if (s.done)
            s.done(reply);
    }

    size_t held() const
    {
        size_t n = 0;
        for (const Sent& s : sent)
            n += s.answered ? 0 : 1;
        return n;
    }

    static HttpReply status(int code, const QByteArray& body = {})
    {
        HttpReply r{code, {}, {}};
        if (code >= 200 && code < 300)
            r.body = body;
        else
            r.error = QStringLiteral("HTTP status %1").arg(code);
        return r;
    }
    static HttpReply transportError() { return {0, {}, QStringLiteral("Network unreachable")}; }

    static QByteArray header(const Request& r, const QByteArray& name)
    {
        for (const auto& [n, v] : r.headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }

private:
    void transfer(const Request& request, std::function<void(const HttpReply&)> done) override
    {
        sent.push_back({request, std::move(done)});
        const std::optional<HttpReply> reply =
            answer ? answer(request) : std::optional(transportError());
        if (reply)
            release(sent.size() - 1, *reply);
    }
};
