#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

// Who owns a well-known bus name now: looked up once, then followed through
// the bus's NameOwnerChanged. Until the first answer nobody counts as owner,
// so a signal from a forger that raced the look-up is still refused.
class BusNameOwner final : public QObject
{
public:
    BusNameOwner(const QDBusConnection& bus, const QString& name, QObject* parent);
    bool owns(const QString& sender) const { return !m_owner.isEmpty() && sender == m_owner; }

private:
    QDBusServiceWatcher m_watcher;
    QString m_owner;         // unique name of the owner; empty while unknown or unowned
    bool m_followed = false; // a NameOwnerChanged has been seen
};
