#include "Tovo/connection/TovoHub.h"

#include "Tovo/connection/InternetDate.h"
#include "Tovo/connection/KeychainVault.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoTransport.h"
#include "base/Defaults.h"
#include "platform/modules/Keychain.h"

#include <QCoreApplication>

namespace {

const QString kPeerKey = QStringLiteral("tovo.peer");
const QString kPinAlone = QStringLiteral(" — the tunnel pin alone applies");
const QString kNotConfirmed =
    QStringLiteral(" — the pinned server cannot be confirmed, nothing sent");
const QString kCliUnavailable = QStringLiteral("Tailscale CLI unavailable");
const QString kBothNeeded = QStringLiteral("Identifier and password are both needed.");
const QString kSixDigits = QStringLiteral("The six-digit code from your authenticator is needed.");
const QString kNotKept = QStringLiteral("Could not keep the session in the Keychain: ");

QFuture<void> done()
{
    return QtFuture::makeReadyFuture();
}

std::shared_ptr<QPromise<void>> started()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    return promise;
}

// A failed state() answer as a status; the same at sign-in and at a refresh.
TovoStatus afterState(const TovoFail& fail)
{
    switch (fail.kind) {
    case TovoFail::Kind::signedOut:
    case TovoFail::Kind::refused:
        return TovoStatus::refused(fail.text);
    case TovoFail::Kind::unreachable:
        return TovoStatus::unreachable(fail.why.sentence());
    case TovoFail::Kind::olderServer:
        return TovoStatus::olderServer();
    case TovoFail::Kind::stepUp:
        return TovoStatus::signedOut();
    }
    return TovoStatus::signedOut();
}

} // namespace

struct TovoHub::SignIn
{
    QString identifier;
    QString password;
    QString digits;
    std::shared_ptr<QPromise<void>> promise = started();
};

TovoHub& TovoHub::shared()
{
    static TovoHub* hub = new TovoHub(TovoBase::fromEnvironment(), QCoreApplication::instance());
    return *hub;
}

TovoHub::TovoHub(const TovoBase& base, QObject* parent)
    : TovoHub(base, Options(), parent)
{}

TovoHub::TovoHub(const TovoBase& base, Options options, QObject* parent)
    : QObject(parent)
    , m_base(base)
    , m_client(std::move(options.client))
    , m_vault(std::move(options.vault))
    , m_peerCheck(options.peerCheck.value_or(!base.isLoopback))
    , m_whois(std::move(options.whois))
    , m_settings(options.settings)
{
    if (!m_client)
        m_client = std::make_shared<KeshClient>(base, std::make_shared<SystemRouteProver>(),
                                                std::make_shared<NWTransport>());
    if (!m_vault)
        m_vault = std::make_shared<KeychainVault>(
            base.vaultService(), std::shared_ptr<Keychain>(Keychain::createSystem()));
    if (!m_whois)
        m_whois = [](const QString& host) { return PeerCheck::run(host); };
}

TovoHub::~TovoHub() = default;

QString TovoHub::digitsOf(const QString& code)
{
    QString digits;
    for (const char32_t c : code.toUcs4()) {
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            continue;
        const int value = QChar::digitValue(c);
        if (value >= 0 && value <= 9)
            digits.append(QChar(u'0' + value));
    }
    return digits;
}

void TovoHub::restore()
{
    setSession(m_vault->load());
    setStatus(m_session ? TovoStatus::notChecked() : TovoStatus::signedOut());
}

QFuture<void> TovoHub::signIn(const QString& login, const QString& password, const QString& code)
{
    if (m_busy)
        return done();
    auto run = std::make_shared<SignIn>();
    run->identifier = login.trimmed();
    run->password = password;
    run->digits = digitsOf(code);
    setFormError(std::nullopt);
    if (run->identifier.isEmpty() || password.isEmpty()) {
        setFormError(kBothNeeded);
        return done();
    }
    if (run->digits.size() != 6) {
        setFormError(kSixDigits);
        return done();
    }
    setBusy(true);
    setStatus(TovoStatus::checking());
    QFuture<void> future = run->promise->future();
    checkPeer(true).then(this, [this, run](const std::optional<TovoStatus>& stop) {
        if (stop) {
            setStatus(*stop);
            return finish(run->promise);
        }
        signInState(run);
    });
    return future;
}

void TovoHub::signInState(const std::shared_ptr<SignIn>& run)
{
    m_client->state().then(this, [this, run](const TovoResult<AuthState>& state) {
        if (const auto* fail = std::get_if<TovoFail>(&state)) {
            setStatus(afterState(*fail));
            return finish(run->promise);
        }
        signInLogin(run);
    });
}

void TovoHub::signInLogin(const std::shared_ptr<SignIn>& run)
{
    const QString password = std::exchange(run->password, QString());
    m_client->login(run->identifier, password, run->digits)
        .then(this, [this, run](const TovoResult<TovoSession>& login) {
            const auto* fail = std::get_if<TovoFail>(&login);
            if (!fail)
                return signInHello(run, std::get<TovoSession>(login));
            switch (fail->kind) {
            case TovoFail::Kind::signedOut:
            case TovoFail::Kind::refused:
                setStatus(TovoStatus::signedOut());
                setFormError(fail->text);
                break;
            case TovoFail::Kind::unreachable:
                setStatus(TovoStatus::unreachable(fail->why.sentence()));
                break;
            case TovoFail::Kind::olderServer:
                setStatus(TovoStatus::olderServer());
                break;
            case TovoFail::Kind::stepUp:
                setStatus(TovoStatus::signedOut());
                break;
            }
            finish(run->promise);
        });
}

void TovoHub::signInHello(const std::shared_ptr<SignIn>& run, TovoSession session)
{
    const QString token = session.token;
    m_client->hello(token).then(this, [this, run, session](const TovoResult<TovoHello>& hello) {
        TovoSession greeted = session;
        // signed in all the same; the live loop asks again
        m_signInHelloFailed = !std::holds_alternative<TovoHello>(hello);
        if (const auto* ok = std::get_if<TovoHello>(&hello)) {
            if (!ok->name.isEmpty())
                greeted.name = ok->name;
            if (ok->expiresAt && !ok->expiresAt->isEmpty())
                greeted.expiresAt = *ok->expiresAt;
            greeted.sessionId = ok->sessionId;
            setFeatures(ok->features);
        }
        signInSave(run, greeted);
    });
}

void TovoHub::signInSave(const std::shared_ptr<SignIn>& run, const TovoSession& session)
{
    const VaultSave saved = m_vault->save(session);
    switch (saved.kind) {
    case VaultSave::Kind::kept:
    case VaultSave::Kind::memoryOnly:
        setSession(session);
        setStatus(TovoStatus::signedIn());
        // no keyring: signed in for this process only, and told so
        if (saved.kind == VaultSave::Kind::memoryOnly)
            setFormError(kNotKept + saved.error.description());
        if (onSignedIn)
            onSignedIn();
        return finish(run->promise);
    case VaultSave::Kind::failed:
        break;
    }
    // a session that cannot be kept must not stay open on the server
    m_client->logout(session.token)
        .then(this, [this, run, saved](const TovoResult<std::monostate>&) {
            setFeatures({});
            setStatus(TovoStatus::signedOut());
            setFormError(kNotKept + saved.error.description());
            finish(run->promise);
        });
}

QFuture<void> TovoHub::refresh()
{
    if (m_busy)
        return done();
    setBusy(true);
    if (!m_session)
        setSession(m_vault->load());
    setStatus(TovoStatus::checking());
    auto run = started();
    QFuture<void> future = run->future();
    checkPeer(false).then(this, [this, run](const std::optional<TovoStatus>& stop) {
        if (stop) {
            setStatus(*stop);
            return finish(run);
        }
        if (m_session)
            return refreshSession(run, *m_session);
        refreshServer(run);
    });
    return future;
}

void TovoHub::refreshSession(const std::shared_ptr<QPromise<void>>& run, const TovoSession& held)
{
    m_client->hello(held.token).then(this, [this, run, held](const TovoResult<TovoHello>& hello) {
        // dropped or replaced meanwhile: this answer is about a session no longer held
        if (m_session != held)
            return finish(run);
        if (const auto* ok = std::get_if<TovoHello>(&hello)) {
            TovoSession updated = held;
            if (!ok->name.isEmpty())
                updated.name = ok->name;
            if (ok->expiresAt && !ok->expiresAt->isEmpty())
                updated.expiresAt = *ok->expiresAt;
            if (ok->sessionId)
                updated.sessionId = ok->sessionId;
            if (updated != held)
                m_vault->save(updated); // a failure keeps the session in memory
            m_signInHelloFailed = false;
            setSession(updated);
            setFeatures(ok->features);
            setStatus(TovoStatus::signedIn());
            return finish(run);
        }
        const TovoFail& fail = std::get<TovoFail>(hello);
        switch (fail.kind) {
        case TovoFail::Kind::signedOut:
            dropSession();
            break;
        case TovoFail::Kind::refused:
            setStatus(TovoStatus::refused(fail.text));
            break;
        case TovoFail::Kind::unreachable:
            setStatus(TovoStatus::unreachable(fail.why.sentence()));
            break;
        case TovoFail::Kind::olderServer:
            setStatus(TovoStatus::olderServer());
            break;
        case TovoFail::Kind::stepUp:
            // the session stands; only some other request wants a step-up code
            setStatus(TovoStatus::signedIn());
            break;
        }
        finish(run);
    });
}

void TovoHub::refreshServer(const std::shared_ptr<QPromise<void>>& run)
{
    m_client->state().then(this, [this, run](const TovoResult<AuthState>& state) {
        const auto* fail = std::get_if<TovoFail>(&state);
        setStatus(fail ? afterState(*fail) : TovoStatus::signedOut());
        finish(run);
    });
}

QFuture<void> TovoHub::signOut()
{
    if (m_busy)
        return done();
    setBusy(true);
    auto run = started();
    QFuture<void> future = run->future();
    if (!m_session) {
        finishSignOut(run);
        return future;
    }
    // without a proven route the client sends nothing; the wipe happens anyway
    m_client->logout(m_session->token).then(this, [this, run](const TovoResult<std::monostate>&) {
        finishSignOut(run);
    });
    return future;
}

void TovoHub::finishSignOut(const std::shared_ptr<QPromise<void>>& run)
{
    m_signInHelloFailed = false;
    m_vault->clear();
    setSession(std::nullopt);
    setFeatures({});
    setStatus(TovoStatus::signedOut());
    finish(run);
}

void TovoHub::dropSession()
{
    const std::optional<QDateTime> expiry =
        m_session ? InternetDate::read(m_session->expiresAt) : std::nullopt;
    m_signInHelloFailed = false;
    m_vault->clear();
    setSession(std::nullopt);
    setFeatures({});
    setStatus(expiry && *expiry <= now() ? TovoStatus::expired() : TovoStatus::revoked());
}

void TovoHub::finish(const std::shared_ptr<QPromise<void>>& run)
{
    setBusy(false);
    run->finish();
}

QFuture<std::optional<TovoStatus>> TovoHub::checkPeer(bool strict)
{
    if (!m_peerCheck)
        return QtFuture::makeReadyFuture(std::optional<TovoStatus>());
    const std::optional<TovoPeer> expected = pinned();
    return m_whois(m_base.host)
        .then(this, [this, expected, strict](const std::optional<QByteArray>& answer) {
            return judgePeer(answer, expected, strict);
        });
}

std::optional<TovoStatus> TovoHub::judgePeer(const std::optional<QByteArray>& answer,
                                             const std::optional<TovoPeer>& expected, bool strict)
{
    // Once a server is pinned, credentials go only to a confirmed peer.
    const bool mustConfirm = strict && expected.has_value();
    const auto unconfirmed = [&](const QString& reason) -> std::optional<TovoStatus> {
        if (!mustConfirm) {
            setPeerNote(reason + kPinAlone);
            return std::nullopt;
        }
        const QString text = reason + kNotConfirmed;
        setPeerNote(text);
        return TovoStatus::unreachable(text);
    };
    if (!answer)
        return unconfirmed(kCliUnavailable);
    const PeerCheck::Verdict verdict = PeerCheck::evaluate(*answer, expected);
    if (const auto* ok = std::get_if<PeerCheck::Ok>(&verdict)) {
        if (ok->first)
            settings().set(kPeerKey, ok->peer.toJson());
        setPeerNote(QStringLiteral("Peer ") + ok->peer.name + QStringLiteral(" [") +
                    ok->peer.stableID + QLatin1Char(']'));
        return std::nullopt;
    }
    if (const auto* mismatch = std::get_if<PeerCheck::Mismatch>(&verdict)) {
        const QString text = TovoWhy::peerMismatch(mismatch->expected, mismatch->found).sentence();
        setPeerNote(text);
        return TovoStatus::unreachable(text);
    }
    return unconfirmed(std::get<PeerCheck::Unavailable>(verdict).text);
}

std::optional<TovoPeer> TovoHub::pinned() const
{
    const auto data = settings().data(kPeerKey);
    return data ? TovoPeer::fromJson(*data) : std::nullopt;
}

Defaults& TovoHub::settings() const
{
    return m_settings ? *m_settings : Defaults::standard();
}

void TovoHub::setStatus(const TovoStatus& status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
    emit changed();
}

void TovoHub::setSession(const std::optional<TovoSession>& session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
    emit changed();
}

void TovoHub::setFeatures(const QStringList& features)
{
    if (m_features == features)
        return;
    m_features = features;
    emit featuresChanged();
    emit changed();
}

void TovoHub::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
    emit changed();
}

void TovoHub::setFormError(const std::optional<QString>& text)
{
    if (m_formError == text)
        return;
    m_formError = text;
    emit formErrorChanged();
    emit changed();
}

void TovoHub::setPeerNote(const std::optional<QString>& text)
{
    if (m_peerNote == text)
        return;
    m_peerNote = text;
    emit peerNoteChanged();
    emit changed();
}
