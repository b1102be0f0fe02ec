#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QDBusConnection;

// The screen lock and the user session, as the desktop reports them: logind's
// session (its Lock and Unlock signals, LockedHint and Active) on the system
// bus, and the desktop's screensaver on the session bus. A signal counts only
// when it comes from the current owner of the service's bus name.
class LockWatch : public QObject
{
    Q_OBJECT
public:
    // Both real buses; the logind session is looked up for this process.
    static std::unique_ptr<LockWatch> createSystem();
    // The same watcher on buses of the caller's choosing (a private bus in
    // tests). An empty `sessionPath` asks logind for this process's session.
    static std::unique_ptr<LockWatch> createOnBuses(const QDBusConnection& system,
                                                    const QDBusConnection& session,
                                                    const QString& sessionPath = {});

    // False when neither bus could be reached: the watcher then never reports.
    virtual bool available() const = 0;

signals:
    void locked();   // the screen locked, or the session was switched away
    void unlocked(); // the screen unlocked, or the session became active again

protected:
    explicit LockWatch(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
