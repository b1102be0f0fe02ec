#include "platform/dbus/LockWatch.h"

#include "base/Log.h"
#include "platform/dbus/BusNameOwner.h"
#include "platform/dbus/LogindSession.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QVariantMap>

namespace {

constexpr const char* kLogind = LogindSession::service;
constexpr const char* kLogindSession = LogindSession::interface;
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
constexpr char kScreenSaver[] = "org.freedesktop.ScreenSaver";

QString s(const char* text)
{
    return QString::fromLatin1(text);
}

class DBusLockWatch final : public LockWatch
{
    Q_OBJECT
public:
    DBusLockWatch(const QDBusConnection& system, const QDBusConnection& session,
                  const QString& sessionPath)
        : m_system(system)
        , m_session(session)
    {
        if (m_system.isConnected()) {
            m_logind = new BusNameOwner(m_system, s(kLogind), this);
            if (sessionPath.isEmpty())
                findSession();
            else
                watchSession(sessionPath);
        }
        if (m_session.isConnected()) {
            m_saver = new BusNameOwner(m_session, s(kScreenSaver), this);
            // Any path: desktops emit it on /org/freedesktop/ScreenSaver, some also
            // on /ScreenSaver.
            m_session.connect(QString(), QString(), s(kScreenSaver), s("ActiveChanged"), this,
                              SLOT(onSaverActive(QDBusMessage)));
        }
    }

    bool available() const override { return m_system.isConnected() || m_session.isConnected(); }

private slots:
    void onLock(const QDBusMessage& m)
    {
        if (fromLogind(m))
            emit locked();
    }

    void onUnlock(const QDBusMessage& m)
    {
        if (fromLogind(m))
            emit unlocked();
    }

    void onSessionProperties(const QDBusMessage& m)
    {
        if (!fromLogind(m) || m.arguments().size() < 2)
            return;
        if (m.arguments().at(0).toString() != s(kLogindSession))
            return;
        const QVariantMap changed = qdbus_cast<QVariantMap>(m.arguments().at(1));
        const QVariant hint = changed.value(s("LockedHint"));
        // The session stops being active when the user switches away from it.
        const QVariant active = changed.value(s("Active"));
        const bool hasHint = hint.typeId() == QMetaType::Bool;
        const bool hasActive = active.typeId() == QMetaType::Bool;
        if (!hasHint && !hasActive)
            return;
        // Both in one change: coming back to a session that is still locked stays locked.
        const bool away = (hasHint && hint.toBool()) || (hasActive && !active.toBool());
        away ? emit locked() : emit unlocked();
    }

    void onSaverActive(const QDBusMessage& m)
    {
        if (!m_saver || !m_saver->owns(m.service()) || m.arguments().isEmpty())
            return;
        const QVariant on = m.arguments().at(0);
        if (on.typeId() != QMetaType::Bool)
            return;
        on.toBool() ? emit locked() : emit unlocked();
    }

private:
    bool fromLogind(const QDBusMessage& m) const
    {
        return m_logind && m_logind->owns(m.service()) && m.path() == m_sessionPath;
    }

    void findSession()
    {
        LogindSession::find(m_system, this, [this](const QString& path, const QString& error) {
            if (!path.isEmpty())
                watchSession(path);
            else
                Log::line("[lock]", QStringLiteral("no logind session: ") + error);
        });
    }

    void watchSession(const QString& path)
    {
        m_sessionPath = path;
        // QtDBus delivers bus signals to slots named by string only. No sender
        // is given to the match: each handler checks it against the owner.
        m_system.connect(QString(), path, s(kLogindSession), s("Lock"), this,
                         SLOT(onLock(QDBusMessage)));
        m_system.connect(QString(), path, s(kLogindSession), s("Unlock"), this,
                         SLOT(onUnlock(QDBusMessage)));
        m_system.connect(QString(), path, s(kProperties), s("PropertiesChanged"), this,
                         SLOT(onSessionProperties(QDBusMessage)));
    }

    QDBusConnection m_system;
    QDBusConnection m_session;
    BusNameOwner* m_logind = nullptr; // owner of org.freedesktop.login1; child
    BusNameOwner* m_saver = nullptr;  // owner of org.freedesktop.ScreenSaver; child
    QString m_sessionPath;            // our logind session object; empty until known
};

} // namespace

std::unique_ptr<LockWatch> LockWatch::createSystem()
{
    return createOnBuses(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
}

std::unique_ptr<LockWatch> LockWatch::createOnBuses(const QDBusConnection& system,
                                                    const QDBusConnection& session,
                                                    const QString& sessionPath)
{
    return std::make_unique<DBusLockWatch>(system, session, sessionPath);
}

#include "LockWatch.moc"
