#pragma once

#include "Desk/phone/PhoneEvent.h"
#include "base/WorkQueue.h"
#include "platform/modules/Crypto.h"
#include "platform/modules/Keychain.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
class HttpClient;
class IdleTime;
class PhoneKeychain;
struct HttpReply;

// The user's phone, rung by an encrypted Web Push while the user is away from
// the computer. The phone's browser subscribed through the vendor's site (the
// pairing); from then on every push goes straight to its push service.
class PhoneLink : public QObject
{
    Q_OBJECT
public:
    // The phone's Web Push subscription, as kept in the keyring.
    struct Sub
    {
        QString endpoint; // the push service's URL for this browser
        QString p256dh;   // its public key, 65 bytes in base64url
        QString auth;     // its 16-byte secret in base64url
        QString device;   // the row's title: "Your phone" when the site gave none
        bool operator==(const Sub&) const = default;

        QByteArray toJson() const;
        // All four fields must be strings; none otherwise.
        static std::optional<Sub> fromJson(const QByteArray& json);
    };

    // A pairing under way.
    struct Pairing
    {
        enum class Kind { idle, showing, failed };
        Kind kind = Kind::idle;
        QString code; // showing: the code typed on the site
        QString url;  // showing: the link of the QR code
        QString text; // failed: why
        bool operator==(const Pairing&) const = default;

        static Pairing showing(const QString& code, const QString& url)
        {
            return {Kind::showing, code, url, {}};
        }
        static Pairing failed(const QString& text) { return {Kind::failed, {}, {}, text}; }
    };

    struct Services
    {
        std::shared_ptr<Keychain> keychain; // none: the desktop's keyring
        HttpClient* http = nullptr;         // none: the shared client
        std::shared_ptr<IdleTime> idle;     // none: the desktop's count
        Defaults* settings = nullptr;       // none: the standard domain
        WorkQueue* queue = nullptr;         // none: the main queue (the pairing's polls)
        std::function<QDateTime()> now;     // empty: the wall clock
        std::function<std::optional<QByteArray>(int)> random; // empty: the secure source
        QString site; // empty: the vendor's site of the build
    };

    static constexpr char kAlways[] = "phone.always";
    static constexpr double kAwaySeconds = 60;
    static constexpr double kPushTimeout = 20;
    static constexpr double kPairTimeout = 15;
    static constexpr double kPollEvery = 2;
    static constexpr double kPairFor = 600;

    static PhoneLink& shared();
    explicit PhoneLink(Services services, QObject* parent = nullptr);
    ~PhoneLink() override;

    // The paired phone; the keyring is read at the first call, not at the start.
    const std::optional<Sub>& sub() const;
    const Pairing& pairing() const { return m_pairing; }
    const std::optional<QString>& last() const { return m_last; }
    bool always() const { return m_always; }
    // Stored under "phone.always" at once.
    void setAlways(bool always);

    // Whether the screen is locked; the Desk's setup reads the shell's lock.
    std::function<bool()> locked;

    // Rings the phone when the user is away; else the band alone tells them.
    void tell(PhoneEvent event, const QString& title, const QString& body);
    // One push to the paired phone, away or not; `done` hears whether the
    // push service took it (2xx). Sets `last` whenever a request went out or
    // the keyring failed.
    void send(const QString& title, const QString& body, const QString& tag,
              std::function<void(bool)> done = {});
    // Drops the subscription; the VAPID key stays.
    void forget();

    // A new pairing, in place of any running one.
    void startPairing();
    // Ends the running pairing; `pairing` goes back to idle.
    void cancelPairing();

    // Away: Always on, the screen locked, or a minute or more without input.
    // Unknown idle time counts as present.
    static bool away(bool always, bool locked, std::optional<double> idleSeconds);
    // The site's base URL, pairing endpoint and host.
    QString site() const;
    QString siteHost() const;
    // The phone page's link for a code and the VAPID public key.
    static QString pageLink(const QString& site, const QString& code, const QString& key);

signals:
    void subChanged();
    void pairingChanged();
    void lastChanged();
    void alwaysChanged();
    void changed();

private:
    struct Answer
    {
        int status = 0;
        std::optional<QVariantMap> object;
    };

    void setSub(const std::optional<Sub>& sub);
    void setPairing(const Pairing& pairing);
    void setLast(const std::optional<QString>& last);
    std::optional<P256Key> vapidKey();
    void delivered(const QString& tag, const QString& host, const HttpReply& reply,
                   const std::function<void(bool)>& done);

    // The pairing: one POST, then a GET every two seconds for ten minutes.
    void call(const QByteArray& method, const QString& query, const QByteArray& body,
              std::function<void(const Answer&)> done);
    void poll(quint64 run, const QString& code, const QString& m, double deadline);
    void polled(quint64 run, const QString& code, const QString& m, double deadline,
                const Answer& answer);
    void paired(const QVariantMap& object);
    bool current(quint64 run) const
    {
        return run == m_run && m_pairing.kind == Pairing::Kind::showing;
    }
    double wallSeconds() const;
    QDateTime now() const;
    std::optional<QByteArray> random(int count) const;
    HttpClient& http() const;
    Defaults& settings() const;

    Services m_services;
    std::unique_ptr<PhoneKeychain> m_keychain;
    mutable std::optional<Sub> m_sub;
    mutable bool m_subRead = false;
    Pairing m_pairing;
    std::optional<QString> m_last;
    bool m_always = false;
    std::optional<P256Key> m_vapid; // once read or made
    quint64 m_run = 0;              // the pairing in force; a cancelled one's answers are dropped
    WorkItem m_nextPoll;
};
