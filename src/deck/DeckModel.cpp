#include "deck/DeckModel.h"

#include "Desk/DeskClock.h"
#include "Desk/DeskTimers.h"
#include "Desk/TimerRules.h"
#include "Desk/calendar/CalendarModel.h"
#include "Tovo/connection/TovoStatus.h"
#include "Tovo/live/TovoLive.h"
#include "base/Log.h"
#include "pills/StageCenter.h"
#include "privacy/CallBar.h"
#include "privacy/VeilCenter.h"

#include <QCoreApplication>
#include <QPointer>

DeckModel& DeckModel::shared()
{
    static QPointer<DeckModel> instance;
    if (!instance) {
        DeckSources s{
            .veiled = [] { return !VeilCenter::shared().reasons().empty(); },
            .chip = [](const QDateTime& at) { return CalendarModel::shared().chipEvent(at); },
            .call = [] { return CallBar::shared().call().has_value(); },
            .callSince = [] { return CallBar::shared().since(); },
            .timers = [] { return DeskTimers::shared().timers(); },
            .pulse = [](bool veiled,
                        const QDateTime& at) { return TovoLive::shared().block(veiled, at); },
            .tovoOn = [] { return TovoSwitch::on(); },
            .muted = [] { return StageCenter::shared().model().muted(); },
            .mode = [] { return OmbryModes::current(); },
            .now = [] { return QDateTime::currentDateTimeUtc(); },
            .zone = [] { return QTimeZone::systemTimeZone(); },
        };
        instance = new DeckModel(std::move(s), QCoreApplication::instance());
    }
    return *instance;
}

DeckModel::DeckModel(DeckSources sources, QObject* parent)
    : QObject(parent)
    , m_s(std::move(sources))
{}

void DeckModel::setCard(DeckCard card)
{
    if (m_card == card)
        return;
    m_card = card;
    Log::line("[deck]", QStringLiteral("card ") + toRaw(card));
    emit cardChanged();
}

bool DeckModel::timersLive(const QDateTime& now) const
{
    return !TimerRules::running(m_s.timers(), now).isEmpty();
}

void DeckModel::opened(bool hasTrack, bool playing)
{
    if (m_s.mode() == OmbryMode::simple) {
        simpleCard();
        return;
    }
    const QDateTime now = m_s.now();
    DeckRules::Inputs in{.hasTrack = hasTrack, .playing = playing};
    in.veiled = m_s.veiled();
    std::optional<QDateTime> momentSince;
    if (const std::optional<DeskEvent> event = m_s.chip(now)) {
        in.meetingSoon = true;
        if (DeskClock::phase(*event, now) == DeskClock::Phase::starting) {
            in.meetingStarting = true;
            momentSince = event->start.addSecs(-120);
        }
    }
    if (m_s.call()) {
        in.call = true;
        momentSince = m_s.callSince();
    }
    in.timerRunning = timersLive(now);
    const PulseBlock block = m_s.pulse(in.veiled, now);
    if (const auto* rows = std::get_if<PulseRows>(&block)) {
        in.tovoOn = true;
        in.tovoAlarm = std::any_of(rows->lines.begin(), rows->lines.end(),
                                   [](const PulseLine& l) { return l.alarm; });
    }
    const QTimeZone zone = m_s.zone();
    in.hour = now.toTimeZone(zone).time().hour();
    const QString day = dayKey(now, zone);
    in.tovoShownToday = m_tovoDay == day;
    m_lastInputs = in;
    DeckCard result = DeckRules::atOpen(in, m_chosen, m_chosenAt, momentSince);
    if (result == DeckCard::tovo) {
        if (!m_s.tovoOn())
            result = DeckCard::today;
        else if (m_chosen != DeckCard::tovo)
            m_tovoDay = day;
    }
    setCard(result);
}

void DeckModel::cards()
{
    DeckCard result = DeckRules::underMoment(m_lastInputs, m_chosen);
    if (result == DeckCard::tovo && !m_s.tovoOn())
        result = DeckCard::today;
    setCard(result);
}

void DeckModel::choose(DeckCard card)
{
    m_chosen = card;
    m_chosenAt = m_s.now();
    setCard(card);
}

void DeckModel::simpleCard()
{
    if (m_s.call() || m_s.muted())
        setCard(DeckCard::call);
    else if (timersLive(m_s.now()))
        setCard(DeckCard::timer);
    else
        setCard(DeckCard::music);
}

QString DeckModel::dayKey(const QDateTime& date, const QTimeZone& zone)
{
    const QDate d = date.toTimeZone(zone).date();
    if (!d.isValid())
        return QStringLiteral("0-0-0");
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}
