#pragma once

#include "Desk/DeskEvent.h"
#include "pills/NotePill.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

class CalendarModel;
class Defaults;
class StrictTimer;

// Where the hourglass's calendar, wake, switch and pills come from; shared()
// uses the real ones.
struct MeetingDrainServices
{
    CalendarModel& calendar;
    StrictTimer& timer;                         // the one pending wake, on the wall clock
    Defaults& settings;                         // "drain.on"
    std::function<QDateTime()> now;             // empty: the wall clock
    std::function<void(const NotePill&)> offer; // empty: the pill queue, 10 s at its rank
};

// The meeting hourglass's service: it sleeps while no timed meeting lies
// ahead, wakes once when a meeting's last five minutes begin (at its start
// for a shorter one) and says so in a pill. Every meeting is warned once for
// the life of the process, whether or not "drain.on" lets the pill out.
class MeetingDrain : public QObject
{
    Q_OBJECT
public:
    static constexpr char kOnKey[] = "drain.on";

    static MeetingDrain& shared();
    explicit MeetingDrain(const MeetingDrainServices& services, QObject* parent = nullptr);

    // Once: follows the calendar's changes, then arms. Later calls do nothing.
    void start();

    // The switch of the pill and the line, read at every use: on unless it
    // holds the Bool false.
    bool on() const { return on(*m_settings); }
    static bool on(const Defaults& settings);

    // The wake armed for now; none while idle.
    const std::optional<QDateTime>& wake() const { return m_wake; }
    // The meetings whose warning was handled.
    const QSet<QString>& warned() const { return m_warned; }

    // The warning of one meeting, its end time in `zone`.
    static NotePill pill(const DeskEvent& meeting, const QTimeZone& zone);

private:
    void arm();
    void tick();
    QDateTime now() const { return m_now(); }

    CalendarModel* m_calendar;
    StrictTimer* m_timer;
    Defaults* m_settings;
    std::function<QDateTime()> m_now;
    std::function<void(const NotePill&)> m_offer;

    std::optional<QDateTime> m_wake;
    QSet<QString> m_warned; // occurrence ids; never pruned, never saved
    bool m_started = false;
};
