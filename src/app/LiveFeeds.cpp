#include "app/LiveFeeds.h"

#include "Desk/DeskClock.h"
#include "Desk/DeskTimers.h"
#include "Desk/TimerRules.h"
#include "Desk/calendar/CalendarModel.h"
#include "light/PorcelainDrop.h"
#include "pills/StageCenter.h"
#include "privacy/CallBar.h"
#include "shell/NotchController.h"
#include "shell/NotchRootView.h"

LiveFeeds LiveFeeds::shared()
{
    return {.calls = &CallBar::shared(),
            .stage = &StageCenter::shared().model(),
            .timers = &DeskTimers::shared(),
            .calendar = &CalendarModel::shared()};
}

bool LiveFeeds::call() const
{
    return calls && calls->call().has_value();
}

bool LiveFeeds::timerRunning() const
{
    const QDateTime at = now ? now() : QDateTime::currentDateTimeUtc();
    return timers && !TimerRules::running(timers->timers(), at).isEmpty();
}

bool LiveFeeds::meetingNear(const QDateTime& at) const
{
    if (!calendar)
        return false;
    const std::optional<DeskEvent> event = calendar->chipEvent(at);
    if (!event)
        return false;
    using DeskClock::Phase;
    const Phase phase = DeskClock::phase(*event, at);
    return phase == Phase::upcoming || phase == Phase::starting || phase == Phase::now;
}

std::optional<ShortMoment> LiveFeeds::moment() const
{
    if (call() || (stage && stage->muted()))
        return ShortMoment::call;
    if (timerRunning())
        return ShortMoment::timer;
    return std::nullopt;
}

void LiveFeeds::wire(NotchController& controller) const
{
    const LiveFeeds feeds = *this;
    controller.liveSource = [feeds] { return feeds.moment(); };
    // the models outlive the controller; a connection ends with it
    const auto follow = [&](QObject* context, const std::function<void()>& body) {
        if (calls)
            QObject::connect(calls, &CallBar::callChanged, context, body);
        if (stage)
            QObject::connect(stage, &StageModel::mutedChanged, context, body);
        if (timers)
            QObject::connect(timers, &DeskTimers::timersChanged, context, body);
    };
    NotchController* c = &controller;
    follow(c, [c] { c->updateActivity(); });
    controller.updateActivity();

    PorcelainDrop* drop = controller.root().drop();
    if (!drop)
        return;
    drop->sources.call = [feeds] { return feeds.call(); };
    drop->sources.timerRunning = [feeds] { return feeds.timerRunning(); };
    drop->sources.meetingNear = [feeds](const QDateTime& at) { return feeds.meetingNear(at); };
    follow(drop, [drop] { drop->evaluate(); });
    if (calendar)
        QObject::connect(calendar, &CalendarModel::eventsChanged, drop, &PorcelainDrop::evaluate);
    drop->evaluate();
}
