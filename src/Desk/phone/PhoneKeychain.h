#pragma once

#include "platform/modules/Keychain.h"

#include <QByteArray>
#include <QString>

// The phone link's two secrets in the desktop keyring, under the service
// "com.pendrel.tamrish.phone": "subscription" (the phone's Web Push
// subscription as JSON) and "vapid" (the 32-byte private scalar).
class PhoneKeychain
{
public:
    static const QString service;
    static const QString label;
    static inline const QString subscription = QStringLiteral("subscription");
    static inline const QString vapid = QStringLiteral("vapid");

    explicit PhoneKeychain(Keychain& keychain)
        : m_keychain(keychain)
    {}

    Keychain::Lookup lookup(const QString& account) const;
    // Stores the data, or removes the item for empty data; the keyring's
    // status code, 0 when it succeeded.
    int write(const QByteArray& data, const QString& account) const;

private:
    Keychain& m_keychain;
};
