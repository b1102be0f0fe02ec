#pragma once

#include "platform/modules/Keychain.h"

#include <QMap>
#include <QPair>

// A keyring in memory: items by (service, account); switch it off, or make
// its writes fail, to walk the fallbacks.
class FakeKeychain final : public Keychain
{
public:
    bool reachable = true;   // false: no Secret Service at all
    bool lockedRing = false; // true: items are found but cannot be read
    // true: an item that is there cannot be read, while writes still go
    // through (an item of its own that the keyring will not open)
    bool unreadableItems = false;
    Status storeAnswer; // what a write answers when reachable
    QMap<QPair<QString, QString>, KeychainItem> stored;
    qint64 clock = 1000; // the next write's modified time

    bool available() override { return reachable; }

    QList<KeychainItem> items(const QString& service) override
    {
        QList<KeychainItem> found;
        if (!reachable || unreadableItems)
            return found;
        for (auto at = stored.cbegin(); at != stored.cend(); ++at)
            if (at.key().first == service)
                found.prepend(at.value());
        std::sort(found.begin(), found.end(), [](const KeychainItem& a, const KeychainItem& b) {
            return a.modified > b.modified;
        });
        return found;
    }

    Lookup lookup(const QString& service, const QString& account) override
    {
        if (!reachable || lockedRing)
            return {Lookup::Kind::unreadable, {}};
        const auto it = stored.constFind({service, account});
        if (it == stored.cend())
            return {Lookup::Kind::missing, {}};
        if (it->secret.isEmpty() || unreadableItems)
            return {Lookup::Kind::unreadable, {}};
        return {Lookup::Kind::found, it->secret};
    }

    Status removeItem(const QString& service, const QString& account) override
    {
        if (!reachable)
            return {unavailable, QStringLiteral("no bus")};
        if (lockedRing)
            return {locked, QStringLiteral("locked")};
        stored.remove({service, account});
        return {};
    }

    Status store(const QString& service, const QString& account, const QString&,
                 const QByteArray& secret) override
    {
        if (!reachable)
            return {unavailable, QStringLiteral("no bus")};
        if (!storeAnswer.isOk())
            return storeAnswer;
        if (lockedRing)
            return {locked, QStringLiteral("locked")};
        stored.insert({service, account}, KeychainItem{account, secret, clock++});
        return {};
    }

    void remove(const QString& service, const std::optional<QString>& keepAccount) override
    {
        if (!reachable)
            return;
        for (auto at = stored.begin(); at != stored.end();) {
            if (at.key().first == service && (!keepAccount || at.key().second != *keepAccount))
                at = stored.erase(at);
            else
                ++at;
        }
    }

    QString storage() const override { return QStringLiteral("Secret Service (this user)"); }
};
