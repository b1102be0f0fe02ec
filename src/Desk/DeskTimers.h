#pragma once

#include "Desk/DeskTimer.h"
#include "pills/StageItem.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <functional>

class StageCenter;

// The desk timers, kept in memory for the run. Every command tells the stage.
class DeskTimers : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        std::function<QDateTime()> now;  // empty: the wall clock, UTC
        std::function<void()> refresh;   // empty: the shared stage's refresh
        std::function<QString()> makeId; // empty: a fresh UUID
    };

    static DeskTimers& shared();
    explicit DeskTimers(Services services, QObject* parent = nullptr);

    const QList<DeskTimer>& timers() const { return m_timers; }

    // A new timer from now to now + minutes.
    void add(int minutes, const QString& label);
    // Pauses a running timer keeping what is left, or resumes a paused one.
    void togglePause(const QString& id);
    void cancel(const QString& id);
    // The "5 min" button: see TimerRules::extended.
    void extend(const QString& id, int minutes);

    // The stage source "timers": one item per running timer.
    QList<StageItem> items() const;
    // Registers "timers" with the stage, which refreshes it.
    void start(StageCenter& stage);

signals:
    void timersChanged();

private:
    void setTimers(const QList<DeskTimer>& timers);
    void change(const QString& id, const std::function<DeskTimer(const DeskTimer&)>& edit);
    QDateTime now() const;

    Services m_services;
    QList<DeskTimer> m_timers;
};
