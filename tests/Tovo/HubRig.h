#pragma once

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/connection/TovoSpin.h"
#include "Tovo/selftest/TovoSelfTest.h"
#include "base/Defaults.h"

#include <QMap>
#include <QPromise>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <ostream>

inline void PrintTo(const TovoStatus& status, std::ostream* os)
{
    *os << "TovoStatus " << int(status.kind) << " \"" << status.sentence().toStdString() << '"';
}

// What left the hub, in order: "whois", "GET /auth/state", ..., "save".
using Events = std::shared_ptr<QStringList>;

// Answers from a table and logs each request into the shared events.
class ScriptTransport final : public TovoTransport
{
public:
    explicit ScriptTransport(Events events)
        : m_events(std::move(events))
    {}

    QMap<QString, HTTPResponse> replies;
    QMap<QString, TovoWhy> lost; // requests that bring no answer back
    QStringList held;            // requests left unanswered until release()
    QList<HTTPRequest> sent;

    QFuture<SendResult> send(const HTTPRequest& request, const TovoBase&, const TovoRoute&,
                             double) override
    {
        const QString key = request.method + QLatin1Char(' ') + request.path;
        m_events->append(key);
        sent.append(request);
        if (held.contains(key)) {
            auto promise = std::make_shared<QPromise<SendResult>>();
            promise->start();
            m_pending.append({key, promise});
            return promise->future();
        }
        return QtFuture::makeReadyFuture(answerFor(key));
    }

    // Answers every held request from the table as it stands now, oldest first
    // unless told otherwise.
    void release(bool newestFirst = false)
    {
        auto pending = std::exchange(m_pending, {});
        if (newestFirst)
            std::reverse(pending.begin(), pending.end());
        for (const auto& [key, promise] : pending) {
            promise->addResult(answerFor(key));
            promise->finish();
        }
    }
    qsizetype pending() const { return m_pending.size(); }

private:
    SendResult answerFor(const QString& key) const
    {
        if (lost.contains(key))
            return lost.value(key);
        return replies.value(key,
                             HTTPResponse{404, {}, QByteArrayLiteral("{\"error\":\"Not found\"}")});
    }

    Events m_events;
    QList<QPair<QString, std::shared_ptr<QPromise<SendResult>>>> m_pending;
};

// A memory vault that logs its saves and can refuse them.
class LoggingVault final : public SessionStore
{
public:
    explicit LoggingVault(Events events)
        : m_events(std::move(events))
    {}

    std::optional<VaultSave> answer; // none: keep it
    MemoryVault inner;

    std::optional<TovoSession> load() override { return inner.load(); }
    VaultSave save(const TovoSession& session) override
    {
        m_events->append(QStringLiteral("save"));
        if (answer)
            return *answer;
        return inner.save(session);
    }
    void clear() override { inner.clear(); }
    QString storage() const override { return inner.storage(); }

private:
    Events m_events;
};

// One hub over a scripted server, a logging vault and a scripted whois.
struct HubRig
{
    Events events = std::make_shared<QStringList>();
    std::shared_ptr<ScriptTransport> transport = std::make_shared<ScriptTransport>(events);
    std::shared_ptr<LoggingVault> vault = std::make_shared<LoggingVault>(events);
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    std::optional<QByteArray> whoisAnswer; // none: the tool gave nothing
    std::unique_ptr<TovoHub> hub;

    explicit HubRig(bool peerCheck = false, const TovoBase& base = TovoSelfTest::local(),
                    std::shared_ptr<RouteProving> prover = std::make_shared<SystemRouteProver>(),
                    std::shared_ptr<SessionStore> store = nullptr)
    {
        TovoHub::Options options;
        options.client = std::make_shared<KeshClient>(base, std::move(prover), transport);
        options.vault = store ? std::move(store) : vault;
        options.peerCheck = peerCheck;
        options.settings = settings.get();
        options.whois = [this](const QString&) {
            events->append(QStringLiteral("whois"));
            return QtFuture::makeReadyFuture(whoisAnswer);
        };
        hub = std::make_unique<TovoHub>(base, options);
    }

    void answer(const char* key, int status, const char* body)
    {
        transport->replies.insert(QString::fromLatin1(key),
                                  TovoSelfTest::json(status, QString::fromUtf8(body)));
    }

    // The answers of a server that signs "owner.test" in as token ZEP.
    void serverSignsIn()
    {
        answer("GET /auth/state", 200, R"({"notch":1,"loginRequired":true})");
        answer("POST /auth/login", 200,
               R"({"token":"ZEP","user":{"login":"owner.test","name":"Test Owner"},)"
               R"("session":{"scope":"notch","expiresAt":"2099-01-01T00:00:00.000Z"}})");
        answer("GET /api/_notch/hello", 200,
               R"({"me":{"name":"Owner","login":"owner.test"},"features":{"hello":true},)"
               R"("session":{"id":"S1","expiresAt":"2099-02-01T00:00:00.000Z"}})");
        answer("POST /auth/logout", 200, R"({"ok":true})");
    }

    bool wait(const std::function<QFuture<void>()>& job) { return TovoSpin::wait(5, job); }

    bool signIn(const char* login = "owner.test", const char* password = "pw",
                const char* code = "123456")
    {
        return wait([&] {
            return hub->signIn(QString::fromUtf8(login), QString::fromUtf8(password),
                               QString::fromUtf8(code));
        });
    }
};

// The JSON answer of `tailscale whois --json` for one node.
inline QByteArray whoisOf(const char* id, const char* name, const char* tags)
{
    return QByteArrayLiteral(R"({"Node":{"StableID":")") + id + R"(","Name":")" + name +
           R"(","Tags":[)" + tags + R"(]},"UserProfile":{"LoginName":"someone"}})";
}
