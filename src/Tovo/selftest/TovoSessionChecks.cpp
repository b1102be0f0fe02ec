#include "Tovo/selftest/TovoSessionChecks.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/PeerCheck.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/connection/TovoSpin.h"
#include "Tovo/selftest/TovoSelfTest.h"

#include <memory>

namespace TovoSelfTest {
namespace {

constexpr double kJobLimit = 5; // seconds for each asynchronous step

const QString kSignedOutAnswer =
    QStringLiteral(R"({"error":"Not authorised: invalid or expired session."})");

std::shared_ptr<Recorder> mainRecorder()
{
    auto recorder = std::make_shared<Recorder>();
    recorder->replies.insert(QStringLiteral("GET /auth/state"),
                             json(200, QStringLiteral(R"({"notch":1,"loginRequired":true})")));
    recorder->replies.insert(
        QStringLiteral("POST /auth/login"),
        json(200, QStringLiteral(
                      R"({"token":"ZEP","user":{"login":"owner.test","name":"Test Owner"},)"
                      R"("session":{"scope":"notch","expiresAt":"2099-01-01T00:00:00.000Z"}})")));
    recorder->replies.insert(
        QStringLiteral("GET /api/_notch/hello"),
        json(200,
             QStringLiteral(R"({"me":{"name":"Test Owner","login":"owner.test"},)"
                            R"("features":{"hello":true,"wait":true},)"
                            R"("session":{"id":"S1","expiresAt":"2099-01-01T00:00:00.000Z"}})")));
    recorder->replies.insert(QStringLiteral("POST /auth/logout"),
                             json(200, QStringLiteral(R"({"ok":true})")));
    return recorder;
}

std::unique_ptr<TovoHub> hubOver(const TovoBase& base, std::shared_ptr<KeshClient> client,
                                 std::shared_ptr<SessionStore> vault)
{
    TovoHub::Options options;
    options.client = std::move(client);
    options.vault = std::move(vault);
    options.peerCheck = false;
    return std::make_unique<TovoHub>(base, options);
}

std::shared_ptr<KeshClient> clientOver(const TovoBase& base,
                                       const std::shared_ptr<RouteProving>& prover,
                                       const std::shared_ptr<Recorder>& recorder)
{
    return std::make_shared<KeshClient>(base, prover, recorder);
}

QString quoted(const QStringList& items)
{
    QStringList each;
    for (const QString& item : items)
        each.append(QLatin1Char('"') + item + QLatin1Char('"'));
    return QLatin1Char('[') + each.join(QStringLiteral(", ")) + QLatin1Char(']');
}

TovoSession placed(const char* token, const char* expiresAt)
{
    return TovoSession{QString::fromLatin1(token),     QStringLiteral("o"), QStringLiteral("O"),
                       QString::fromLatin1(expiresAt), std::nullopt,        QString()};
}

// The JSON answer of `tailscale whois --json` for one node.
QByteArray who(const QString& id, const QString& name, const QStringList& tags)
{
    QStringList quotedTags;
    for (const QString& tag : tags)
        quotedTags.append(QLatin1Char('"') + tag + QLatin1Char('"'));
    return (QStringLiteral(R"({"Node":{"StableID":")") + id + QStringLiteral(R"(","Name":")") +
            name + QStringLiteral(R"(","Tags":[)") + quotedTags.join(QLatin1Char(',')) +
            QStringLiteral(R"(]},"UserProfile":{"LoginName":"tagged-devices"}})"))
        .toUtf8();
}

} // namespace

void sessionChecks(const SelfTest::Reporter& check)
{
    const auto recorder = mainRecorder();
    const auto prover = std::make_shared<SystemRouteProver>();
    const auto vault = std::make_shared<MemoryVault>();
    const QString password = QStringLiteral("pw");
    const auto count = [&] { return recorder->sent().size(); };

    // 1. sign-in
    auto a = hubOver(local(), clientOver(local(), prover, recorder), vault);
    QStringList notes;
    TovoSpin::wait(kJobLimit, [&]() -> QFuture<void> {
        a->restore();
        notes.append(a->status().sentence());
        return a->signIn(QStringLiteral("owner.test"), password, QStringLiteral("12 34 56"))
            .then(a.get(), [&] { notes.append(a->status().sentence()); });
    });
    const bool kept = vault->s && vault->s->token == QLatin1String("ZEP") &&
                      vault->s->sessionId == QStringLiteral("S1");
    const bool clean = vault->s && !QString::fromUtf8(SessionJson::encode(*vault->s))
                                        .contains(QLatin1Char('"') + password + QLatin1Char('"'));
    check(QStringLiteral("session: sign-in keeps the session (never the password)"),
          a->status() == TovoStatus::signedIn() && kept && clean,
          notes.join(QStringLiteral(" → ")));
    const qsizetype signInCount = count();

    // 2. a relaunch: a new hub and client over the same vault
    auto b = hubOver(local(), clientOver(local(), prover, recorder), vault);
    b->restore();
    check(QStringLiteral("session: a relaunch restores the token with no network"),
          b->session() && b->session()->token == QLatin1String("ZEP") &&
              b->status() == TovoStatus::notChecked() && count() == signInCount,
          QStringLiteral("status ") + b->status().sentence() + QStringLiteral(", requests ") +
              QString::number(count() - signInCount));

    // 3. the server dropped the session before its expiry
    recorder->replies.insert(QStringLiteral("GET /api/_notch/hello"), json(401, kSignedOutAnswer));
    TovoSpin::wait(kJobLimit, [&] { return b->refresh(); });
    check(QStringLiteral("session: 401 before the expiry → revoked, token deleted"),
          b->status() == TovoStatus::revoked() && !vault->s && !b->session(),
          b->status().sentence());

    // 4. the same answer after the expiry
    vault->s = placed("OLD", "2020-01-01T00:00:00.000Z");
    auto c = hubOver(local(), clientOver(local(), prover, recorder), vault);
    TovoSpin::wait(kJobLimit, [&] {
        c->restore();
        return c->refresh();
    });
    check(QStringLiteral("session: 401 after the 30 days → expired"),
          c->status() == TovoStatus::expired() && !vault->s, c->status().sentence());

    // 5. sign-out with no tunnel at all
    vault->s = placed("SECOND", "2099-01-01T00:00:00.000Z");
    const TovoBase production = TovoBase::production();
    const auto noInterfaces = std::make_shared<SystemRouteProver>([] { return QList<IfAddr>(); });
    auto d = hubOver(production, clientOver(production, noInterfaces, recorder), vault);
    const qsizetype signOutCount = count();
    TovoSpin::wait(kJobLimit, [&] {
        d->restore();
        return d->signOut();
    });
    check(QStringLiteral(
              "session: sign-out wipes the token, even with Tailscale off (and sends nothing)"),
          !vault->s && d->status() == TovoStatus::signedOut() && count() == signOutCount,
          d->status().sentence());

    // 6. an older server: the sign-in stops at the state request
    const auto older = std::make_shared<Recorder>();
    older->replies.insert(
        QStringLiteral("GET /auth/state"),
        json(200, QStringLiteral(R"({"accounts":5,"legacyToken":true,"loginRequired":true})")));
    auto e = hubOver(local(), clientOver(local(), prover, older), std::make_shared<MemoryVault>());
    TovoSpin::wait(kJobLimit, [&] {
        e->restore();
        return e->refresh();
    });
    QString box;
    TovoSpin::wait(kJobLimit, [&] {
        return e->signIn(QStringLiteral("o"), QStringLiteral("p"), QStringLiteral("123456"))
            .then(e.get(), [&] { box = e->status().sentence(); });
    });
    QStringList paths;
    for (const HTTPRequest& request : older->sent())
        paths.append(request.path);
    const QString shown = e->status().sentence();
    check(QStringLiteral(
              "older server: the sheet says \"Server not updated yet\" and no login is sent"),
          shown == QLatin1String("Server not updated yet") && box == shown &&
              !paths.contains(QStringLiteral("/auth/login")),
          shown + QStringLiteral("; ") + quoted(paths));
}

void peerChecks(const SelfTest::Reporter& check)
{
    const QString node = TovoBase::hostLabel() + QStringLiteral(".tail0test.ts.net.");
    const TovoPeer pinned{QStringLiteral("nTEST1"), node};
    const QStringList server{QStringLiteral("tag:server")};
    const auto first =
        PeerCheck::evaluate(who(QStringLiteral("nTEST1"), node, server), std::nullopt);
    const auto again = PeerCheck::evaluate(who(QStringLiteral("nTEST1"), node, server), pinned);
    const auto other = PeerCheck::evaluate(who(QStringLiteral("nOTHER"), node, server), pinned);
    const auto untagged = PeerCheck::evaluate(who(QStringLiteral("nTEST1"), node, {}), pinned);
    const auto garbled = PeerCheck::evaluate(QByteArrayLiteral("nope"), pinned);

    check(QStringLiteral("peer: tagged node pinned at first sign-in (owner login never checked)"),
          first == PeerCheck::Verdict(PeerCheck::Ok{pinned, true}) &&
              again == PeerCheck::Verdict(PeerCheck::Ok{pinned, false}),
          PeerCheck::written(first));
    check(QStringLiteral("peer: another node or a missing tag:server is refused, naming both"),
          !std::holds_alternative<PeerCheck::Ok>(other) &&
              !std::holds_alternative<PeerCheck::Ok>(untagged),
          PeerCheck::written(other));
    check(QStringLiteral("peer: unreadable whois → the tunnel pin alone"),
          std::holds_alternative<PeerCheck::Unavailable>(garbled), PeerCheck::written(garbled));
}

} // namespace TovoSelfTest
