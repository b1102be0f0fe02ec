#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <QTimeZone>

#include <functional>
#include <memory>

class StrictTimer;

// The moments when calendar days and times must be read again: each local
// midnight, a wall clock that was set, and a new system time zone (systemd's
// timedate1 on the system bus, its sender checked). One shared service, so
// no feature keeps a watcher of its own.
class TimeEvents : public QObject
{
    Q_OBJECT
public:
    static TimeEvents& shared();

    // What the system service is built from; tests give a fake timer, a
    // private bus and a clock of their own.
    struct Parts
    {
        std::unique_ptr<StrictTimer> timer; // armed at the next local midnight
        QDBusConnection system{QString()};  // where timedate1 speaks; none by default
        std::function<QDateTime()> now;     // empty: the wall clock
        std::function<QTimeZone()> zone;    // empty: the system zone
    };
    static std::unique_ptr<TimeEvents> createSystem();
    static std::unique_ptr<TimeEvents> create(Parts parts);

signals:
    void dayChanged();
    void clockChanged();
    void timeZoneChanged();

protected:
    explicit TimeEvents(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
