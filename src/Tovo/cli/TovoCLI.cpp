#include "Tovo/cli/TovoCLI.h"

#include "Tovo/cli/TovoFeatureCLI.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/connection/TovoSpin.h"
#include "base/Env.h"
#include "base/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"
#include "privacy/VeilRules.h"
#include "privacy/VeilSensors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

using TovoFeatureCLI::Outcome;

constexpr double kLimit = 40; // seconds for the whole command

void say(const QString& line)
{
    Log::print(line);
}

QString stateLine(const TovoResult<AuthState>& state)
{
    if (const auto* ok = std::get_if<AuthState>(&state))
        return QStringLiteral("state: notch API ") + QString::number(ok->notchAPI.value_or(0));
    const TovoFail& fail = std::get<TovoFail>(state);
    switch (fail.kind) {
    case TovoFail::Kind::refused:
        return QStringLiteral("state: refused ") + QString::number(fail.status) + QLatin1Char(' ') +
               fail.text;
    case TovoFail::Kind::unreachable:
        return QStringLiteral("state: ") + fail.why.sentence();
    case TovoFail::Kind::olderServer:
        return QStringLiteral("state: Server not updated yet");
    case TovoFail::Kind::signedOut:
    case TovoFail::Kind::stepUp:
        return QStringLiteral("state: other");
    }
    return {};
}

void report(const TovoHub& hub)
{
    say(QStringLiteral("status: ") + hub.status().sentence());
    if (const auto& s = hub.session())
        say(QStringLiteral("session: ") + s->name + QStringLiteral(" (") + s->login +
            QStringLiteral(") · ends ") + s->expiresAt + QStringLiteral(" · id ") +
            s->sessionId.value_or(QStringLiteral("—")) + QStringLiteral(" · ") +
            hub.vault().storage());
    if (!hub.features().isEmpty())
        say(QStringLiteral("features: ") + hub.features().join(QLatin1Char(',')));
}

QFuture<void> probe(TovoHub& hub)
{
    KeshClient& client = hub.client();
    return client.state().then(&hub, [&client](const TovoResult<AuthState>& state) {
        say(stateLine(state));
        say(QStringLiteral("requests built: ") + TovoCLI::listed(client.built()));
    });
}

QFuture<void> signIn(TovoHub& hub)
{
    hub.restore();
    const auto read = [](const char* name) { return Env::value(name).value_or(QString()); };
    return hub.signIn(read("TOVO_LOGIN"), read("TOVO_PASSWORD"), read("TOVO_CODE"))
        .then(&hub, [&hub] {
            report(hub);
            if (hub.formError())
                say(QStringLiteral("form error: ") + *hub.formError());
        });
}

QFuture<void> status(TovoHub& hub)
{
    hub.restore();
    const auto& s = hub.session();
    say(QStringLiteral("after relaunch, before any network: vault ") +
        (s ? QStringLiteral("has a session for ") + s->login + QStringLiteral(", ends ") +
                 s->expiresAt
           : QStringLiteral("EMPTY")) +
        QStringLiteral(" · ") + hub.vault().storage());
    return hub.refresh().then(&hub, [&hub] { report(hub); });
}

QFuture<void> signOut(TovoHub& hub)
{
    hub.restore();
    return hub.signOut().then(&hub, [&hub] {
        const bool left = hub.vault().load().has_value();
        say(QStringLiteral("after sign-out: vault ") +
            (left ? QStringLiteral("STILL HOLDS A SESSION") : QStringLiteral("EMPTY")));
        report(hub);
    });
}

// A throwaway sensor set, evaluated once; nothing of the veil center is read.
QFuture<void> veil()
{
    // the sound server's state arrives after the connection; without a
    // server the wait ends at its bound
    AudioSystem& audio = SoundServer::shared();
    QElapsedTimer waited;
    waited.start();
    while (!audio.reachable() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    VeilSensors sensors([](const VeilReasons& reasons) {
        QStringList sentences;
        for (const VeilReason& r : VeilRules::sorted(reasons))
            sentences.append(r.sentence());
        say(QStringLiteral("veil reasons now: ") +
            (sentences.isEmpty() ? QStringLiteral("none") : sentences.join(QStringLiteral(" | "))));
    });
    sensors.evaluate();
    say(QStringLiteral("screen-watcher SPI: %1 · cameras %2 · audio processes %3")
            .arg(VeilSensors::screenWatcherEnabled() ? QStringLiteral("on") : QStringLiteral("off"))
            .arg(VeilSensors::cameraDevices().size())
            .arg(VeilSensors::audioProcesses()));
    return QtFuture::makeReadyFuture();
}

} // namespace

QString TovoCLI::listed(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items)
        quoted.append(QLatin1Char('"') + item + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

bool TovoCLI::run(const QString& command)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TovoHub hub(TovoBase::fromEnvironment());
    say(QStringLiteral("base: ") + hub.base().label() + QStringLiteral(" · vault service ") +
        hub.base().vaultService());

    bool result = true;
    const bool finished = TovoSpin::wait(kLimit, [&]() -> QFuture<void> {
        // the word is compared exactly: "Probe" is not probe
        if (command == QLatin1String("probe"))
            return probe(hub);
        if (command == QLatin1String("signin"))
            return signIn(hub);
        if (command == QLatin1String("status"))
            return status(hub);
        if (command == QLatin1String("signout"))
            return signOut(hub);
        if (command == QLatin1String("veil"))
            return veil();
        return TovoFeatureCLI::run(command).then(&hub, [&result, command](Outcome outcome) {
            // a failed verb ends the run with 1, without calling its word unknown
            if (outcome == Outcome::unknown)
                say(QStringLiteral("unknown command ") + command);
            result = outcome == Outcome::done;
        });
    });
    if (!finished) {
        say(QStringLiteral("timed out"));
        result = false;
    }
    std::fflush(stdout);
    return result;
}
