#pragma once

#include "settings/ModeRules.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QTimeZone>

#include <functional>

class Defaults;
class SessionEvents;
class StrictTimer;
class TimeEvents;
class TovoPills;

// Where the wrap-up clock's timer, settings, pills and time come from;
// shared() uses the real ones.
struct WrappedServices
{
    StrictTimer& timer; // the wall-clock timer, so time asleep counts
    TovoPills& pills;
    Defaults* settings = nullptr;     // null: the standard domain at each read
    TimeEvents* time = nullptr;       // clock and zone changes; none in tests
    SessionEvents* session = nullptr; // wake from sleep; none in tests
    std::function<QDateTime()> now;   // empty: the wall clock
    std::function<QTimeZone()> zone;  // empty: the system zone
    std::function<OmbryMode()> mode;  // empty: the mode in force
};

// Wakes on Friday at 18:00 and offers the weekly film's pill once a week:
// the timer at the next Friday 18:00 (and a second), a check on every wake
// from sleep, a new arming when the clock or the zone changes.
class WrappedClock : public QObject
{
    Q_OBJECT
public:
    static constexpr double kPillSeconds = 20;

    static WrappedClock& shared();
    explicit WrappedClock(const WrappedServices& services, QObject* parent = nullptr);
    ~WrappedClock() override;

    // Arms the timer and checks at once; nothing when started already or
    // when the mode leaves the weekly film out.
    void start();
    // No timer, no observers.
    void stop();
    bool started() const { return m_started; }
    // "wrapped.on": on unless a Bool false is stored.
    bool on() const;

private:
    void arm();
    void check();
    Defaults& settings() const;
    QDateTime now() const;
    QTimeZone zone() const;

    StrictTimer* m_timer;
    TovoPills* m_pills;
    Defaults* m_settings;
    TimeEvents* m_time;
    SessionEvents* m_session;
    std::function<QDateTime()> m_now;
    std::function<QTimeZone()> m_zone;
    std::function<OmbryMode()> m_mode;
    bool m_started = false;
    bool m_armed = false;                       // the timer holds the next Friday
    QList<QMetaObject::Connection> m_observers; // clock, zone and wake
};
