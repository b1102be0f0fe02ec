#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

class BusNameOwner;

// Sleep and wake of the machine (logind's PrepareForSleep on the system bus)
// and of the screens (the desktop screensaver's ActiveChanged on the session
// bus). A signal counts only when it comes from the current owner of the name.
class SessionEvents : public QObject, protected QDBusContext
{
    Q_OBJECT
public:
    static SessionEvents& shared();
    SessionEvents(const QDBusConnection& system, const QDBusConnection& session,
                  QObject* parent = nullptr);

    void start();
    bool asleep() const { return m_asleep; }
    bool screensAsleep() const { return m_screensAsleep; }

signals:
    void aboutToSleep();
    void woke();
    void screensSlept();
    void screensWoke();

private slots:
    void onPrepareForSleep(bool sleeping);
    void onScreenSaver(bool active);

private:
    QDBusConnection m_system;
    QDBusConnection m_session;
    BusNameOwner* m_logind = nullptr;
    BusNameOwner* m_saver = nullptr;
    bool m_started = false;
    bool m_asleep = false;
    bool m_screensAsleep = false;
};
