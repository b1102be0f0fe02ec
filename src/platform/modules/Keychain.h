#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One secret of the desktop keyring, found by service.
struct KeychainItem
{
    QString account;
    QByteArray secret;
    qint64 modified = 0; // seconds since the epoch, as the keyring reports it

    bool operator==(const KeychainItem&) const = default;
};

// The desktop keyring's generic secrets, keyed by service and account. No
// operation ever asks the user anything: a locked keyring is a failure.
// Without a keyring every write fails; nothing is ever kept on disk instead.
class Keychain
{
public:
    enum Code : int { ok = 0, unavailable = 1, locked = 2, failed = 3 };
    struct Status
    {
        int code = ok;
        QString message; // empty for ok
        bool isOk() const { return code == ok; }
    };
    // One item looked up by service and account. A keyring that is locked,
    // unreachable or failing is unreadable, never missing: a caller that
    // makes a fresh secret for a missing item must not make a second one.
    struct Lookup
    {
        enum class Kind { found, missing, unreadable };
        Kind kind = Kind::unreadable;
        QByteArray secret; // found only, never empty
        bool operator==(const Lookup&) const = default;
    };

    virtual ~Keychain() = default;

    // Whether a keyring answers right now.
    virtual bool available() = 0;
    // The readable items of service, newest first; empty on a miss or any failure.
    virtual QList<KeychainItem> items(const QString& service) = 0;
    // The one item of service and account; an empty secret is unreadable.
    virtual Lookup lookup(const QString& service, const QString& account) = 0;
    // Writes the item of service and account, replacing the one already there
    // only when the write succeeds.
    virtual Status store(const QString& service, const QString& account, const QString& label,
                         const QByteArray& secret) = 0;
    // Removes the items of service, all but keepAccount's when given; failures
    // leave what could not be removed.
    virtual void remove(const QString& service, const std::optional<QString>& keepAccount = {}) = 0;
    // Removes the item of service and account; a missing item is no failure.
    virtual Status removeItem(const QString& service, const QString& account) = 0;
    // Where the items are kept, for the user: "Secret Service (this user)".
    virtual QString storage() const = 0;

    // The desktop Secret Service through libsecret.
    static std::unique_ptr<Keychain> createSystem();

protected:
    Keychain() = default;
};
