#pragma once

#include "notch/ShortMoment.h"

#include <QDateTime>

#include <functional>
#include <optional>

class CalendarModel;
class CallBar;
class DeskTimers;
class NotchController;
class StageModel;

// What the closed notch shows of the features that run on their own: the
// call bar's call, the stage's mute, the desk timers and the calendar. The
// notch's live moment and the porcelain drop both read them from here.
struct LiveFeeds
{
    CallBar* calls = nullptr;
    StageModel* stage = nullptr;
    DeskTimers* timers = nullptr;
    CalendarModel* calendar = nullptr;
    std::function<QDateTime()> now; // empty: the wall clock, UTC

    // The application's own: the shared call bar, stage, timers and calendar.
    static LiveFeeds shared();

    // A call, else a muted stage (a call too), else a running timer.
    std::optional<ShortMoment> moment() const;
    bool call() const;
    bool timerRunning() const;
    // The notch chip's meeting is upcoming, starting or on at `at`.
    bool meetingNear(const QDateTime& at) const;

    // Fills the controller's live source and its drop's sources; every change
    // of a feed re-chooses the activity and re-reads the drop.
    void wire(NotchController& controller) const;
};
