#pragma once

#include "Tovo/assist/TovoPost.h"
#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/connection/TovoSpin.h"
#include "Tovo/selftest/TovoSelfTest.h"
#include "base/Defaults.h"

#include <QPointer>

#include <memory>
#include <ostream>

namespace TovoPost {
inline void PrintTo(const Out& out, std::ostream* os)
{
    *os << written(out).toStdString();
}
} // namespace TovoPost

// A route prover that never finds the tunnel.
class RefusingProver final : public RouteProving
{
public:
    QFuture<RouteResult> prove(const TovoBase&) override
    {
        return QtFuture::makeReadyFuture(RouteResult(TovoWhy::tailscaleOff()));
    }
};

// One hub with a session over the recording transport of the self-test.
struct PostRig
{
    std::shared_ptr<TovoSelfTest::Recorder> recorder = std::make_shared<TovoSelfTest::Recorder>();
    std::shared_ptr<MemoryVault> vault = std::make_shared<MemoryVault>();
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    std::unique_ptr<TovoHub> hub;

    explicit PostRig(bool routed = true, const QString& expiresAt = "2099-01-01T00:00:00.000Z")
    {
        TovoHub::Options options;
        std::shared_ptr<RouteProving> prover;
        if (routed)
            prover = std::make_shared<SystemRouteProver>();
        else
            prover = std::make_shared<RefusingProver>();
        options.client =
            std::make_shared<KeshClient>(TovoSelfTest::local(), std::move(prover), recorder);
        options.vault = vault;
        options.peerCheck = false;
        options.settings = settings.get();
        hub = std::make_unique<TovoHub>(TovoSelfTest::local(), options);
        const TovoSession session{.token = "ZEP", .login = "owner.test", .expiresAt = expiresAt};
        vault->save(session);
        hub->setSession(session);
    }

    void answer(const char* key, int status, const char* body)
    {
        recorder->replies.insert(QString::fromLatin1(key),
                                 TovoSelfTest::json(status, QString::fromUtf8(body)));
    }

    template <class T> std::optional<T> await(QFuture<T> future)
    {
        std::optional<T> got;
        TovoSpin::wait(5, [&]() -> QFuture<void> {
            return future.then(hub.get(), [&](const T& value) { got = value; });
        });
        return got;
    }

    // The JSON body of a recorded request.
    nlohmann::ordered_json body(int request = 0) const
    {
        const auto bytes = recorder->sent().value(request).body.value_or(QByteArray());
        return nlohmann::ordered_json::parse(bytes.toStdString(), nullptr, false);
    }
};
