#pragma once

#include <QDateTime>
#include <QObject>

#include <memory>

// One wake at a wall-clock time that goes on counting while the machine
// sleeps and fires on resume once its time has passed, which Qt's timers (on
// the monotonic clock, stopped in suspend) do not. It fires on the GUI thread.
class StrictTimer : public QObject
{
    Q_OBJECT
public:
    // On a timerfd on CLOCK_REALTIME that all of them share; unavailable when
    // the kernel refuses one.
    static std::unique_ptr<StrictTimer> createSystem(QObject* parent = nullptr);

    // Fires once at `due` (at once when it has passed); replaces any earlier arming.
    virtual void arm(const QDateTime& due) = 0;
    virtual void cancel() = 0;
    // False when no timer could be made: arming then never fires.
    virtual bool available() const = 0;

signals:
    void fired();
    // The wall clock was set: the armed time no longer means what it did.
    void clockSet();

protected:
    explicit StrictTimer(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
