#include "platform/dbus/SessionEvents.h"

#include "platform/dbus/BusNameOwner.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QPointer>

namespace {
constexpr char kLogind[] = "org.freedesktop.login1";
constexpr char kScreenSaver[] = "org.freedesktop.ScreenSaver";
} // namespace

SessionEvents& SessionEvents::shared()
{
    static QPointer<SessionEvents> instance;
    if (!instance)
        instance = new SessionEvents(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                                     QCoreApplication::instance());
    return *instance;
}

SessionEvents::SessionEvents(const QDBusConnection& system, const QDBusConnection& session,
                             QObject* parent)
    : QObject(parent)
    , m_system(system)
    , m_session(session)
{}

void SessionEvents::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_system.isConnected()) {
        m_logind = new BusNameOwner(m_system, QString::fromLatin1(kLogind), this);
        // QtDBus hands bus signals only to slots named by string
        m_system.connect(QString(), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"),
                         QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    }
    if (m_session.isConnected()) {
        m_saver = new BusNameOwner(m_session, QString::fromLatin1(kScreenSaver), this);
        for (const QString& path :
             {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")})
            m_session.connect(QString(), path, QString::fromLatin1(kScreenSaver),
                              QStringLiteral("ActiveChanged"), this, SLOT(onScreenSaver(bool)));
    }
}

void SessionEvents::onPrepareForSleep(bool sleeping)
{
    if (!m_logind || !calledFromDBus() || !m_logind->owns(message().service()))
        return;
    if (sleeping == m_asleep)
        return;
    m_asleep = sleeping;
    if (sleeping)
        emit aboutToSleep();
    else
        emit woke();
}

void SessionEvents::onScreenSaver(bool active)
{
    if (!m_saver || !calledFromDBus() || !m_saver->owns(message().service()))
        return;
    if (active == m_screensAsleep)
        return;
    m_screensAsleep = active;
    if (active)
        emit screensSlept();
    else
        emit screensWoke();
}
