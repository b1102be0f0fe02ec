#pragma once

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/PeerCheck.h"
#include "Tovo/connection/TovoBase.h"
#include "Tovo/connection/TovoSession.h"
#include "Tovo/connection/TovoStatus.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
class SessionStore;

// The one holder of the notch's Tovo session: restores it, signs in and out,
// re-checks it with the server and drops it when the server no longer takes
// it. Every credential waits for the peer check; the password is never kept.
class TovoHub : public QObject
{
    Q_OBJECT
public:
    using Whois = std::function<QFuture<std::optional<QByteArray>>(const QString& host)>;

    // What a hub may be given; every empty field takes the default for the base.
    struct Options
    {
        std::shared_ptr<KeshClient> client; // over the system route prover and the pinned transport
        std::shared_ptr<SessionStore> vault; // the keyring, under the base's vault service
        std::optional<bool> peerCheck;       // on unless the base is loopback
        Whois whois;                         // PeerCheck::run
        Defaults* settings = nullptr;        // where "tovo.peer" lives; the standard domain
    };

    static TovoHub& shared();
    explicit TovoHub(const TovoBase& base, QObject* parent = nullptr);
    TovoHub(const TovoBase& base, Options options, QObject* parent = nullptr);
    ~TovoHub() override;

    const TovoStatus& status() const { return m_status; }
    const std::optional<TovoSession>& session() const { return m_session; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& formError() const { return m_formError; }
    const std::optional<QString>& peerNote() const { return m_peerNote; }
    const QStringList& features() const { return m_features; }
    const TovoBase& base() const { return m_base; }
    KeshClient& client() const { return *m_client; }
    SessionStore& vault() const { return *m_vault; }
    bool peerCheck() const { return m_peerCheck; }
    // The hello of the last sign-in got no answer: signed in, features unknown
    // until a later hello answers.
    bool signInHelloFailed() const { return m_signInHelloFailed; }

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    std::function<void()> onSignedIn; // after each successful sign-in

    // Loads the kept session; no request.
    void restore();
    QFuture<void> signIn(const QString& login, const QString& password, const QString& code);
    // Re-checks the kept session, or the server when none is kept.
    QFuture<void> refresh();
    // Closes the server session when a route exists; always wipes it here.
    QFuture<void> signOut();
    // After a session request answered signed out: revoked or expired.
    void dropSession();

    // The decimal digits of a typed code as ASCII, in order; every other
    // character (blanks, dashes, superscripts, fractions) falls away.
    static QString digitsOf(const QString& code);

    // The writers; stub hubs of the diagnostic modes use them too.
    void setStatus(const TovoStatus& status);
    void setSession(const std::optional<TovoSession>& session);
    void setFeatures(const QStringList& features);

signals:
    void statusChanged();
    void sessionChanged();
    void busyChanged();
    void formErrorChanged();
    void peerNoteChanged();
    void featuresChanged();
    void changed();

private:
    struct SignIn;

    void setBusy(bool busy);
    void setFormError(const std::optional<QString>& text);
    void setPeerNote(const std::optional<QString>& text);

    // None means go on. strict: a pinned server must be confirmed.
    QFuture<std::optional<TovoStatus>> checkPeer(bool strict);
    std::optional<TovoStatus> judgePeer(const std::optional<QByteArray>& answer,
                                        const std::optional<TovoPeer>& expected, bool strict);
    std::optional<TovoPeer> pinned() const;
    Defaults& settings() const;

    void signInState(const std::shared_ptr<SignIn>& run);
    void signInLogin(const std::shared_ptr<SignIn>& run);
    void signInHello(const std::shared_ptr<SignIn>& run, TovoSession session);
    void signInSave(const std::shared_ptr<SignIn>& run, const TovoSession& session);
    void refreshSession(const std::shared_ptr<QPromise<void>>& run, const TovoSession& held);
    void refreshServer(const std::shared_ptr<QPromise<void>>& run);
    void finishSignOut(const std::shared_ptr<QPromise<void>>& run);
    void finish(const std::shared_ptr<QPromise<void>>& run);

    TovoBase m_base;
    std::shared_ptr<KeshClient> m_client;
    std::shared_ptr<SessionStore> m_vault;
    bool m_peerCheck = false;
    Whois m_whois;
    Defaults* m_settings = nullptr; // nullptr: the standard domain at each use

    TovoStatus m_status;
    std::optional<TovoSession> m_session;
    bool m_busy = false;
    std::optional<QString> m_formError;
    std::optional<QString> m_peerNote;
    QStringList m_features;
    bool m_signInHelloFailed = false;
};
