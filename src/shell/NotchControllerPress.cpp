// The notch controller: force presses, the hold, the long-press talk, the rail
// and the tabs, and the sound keys.

#include "Tovo/connection/TovoStatus.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Env.h"
#include "base/Format.h"
#include "base/Guarded.h"
#include "base/Log.h"
#include "base/Math.h"
#include "cards/AlertRules.h"
#include "cards/FullscreenScan.h"
#include "cards/ShortRules.h"
#include "deck/DeckModel.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "media/NowPlaying.h"
#include "media/SystemVolume.h"
#include "notch/GestureBridge.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "notch/ShellGeometry.h"
#include "notch/TalkPress.h"
#include "platform/TrackpadIntake.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/x11/PointerWatch.h"
#include "privacy/Battery.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeRules.h"
#include "shelf/Shelf.h"
#include "shell/ActivityRules.h"
#include "shell/DemoDrivers.h"
#include "shell/Displays.h"
#include "shell/HoverCommit.h"
#include "shell/LockPresence.h"
#include "shell/NotchController.h"
#include "shell/NotchRootView.h"
#include "shell/PanelPlacement.h"
#include "shell/PanelRects.h"
#include "shell/PanelVisibility.h"
#include "shell/RailDriver.h"
#include "shell/ShellView.h"
#include "shell/gestures/GestureHub.h"
#include "shell/gestures/GestureLook.h"
#include "shell/gestures/TrackpadSample.h"
#include "ui/MT.h"
#include "ui/Porcelain.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QProcessEnvironment>
#include <QScreen>

#include <cmath>
#include <numbers>

Disposition NotchController::routeForce(const ForcePress::Sample& sample)
{
    if (!m_sawPressure) {
        m_sawPressure = true;
        cancelHold();
    }
    if (m_pressOnAlert)
        return Disposition::pass;
    const GestureContext ctx = gestureContext();
    if (m_talked) {
        ForcePress::step(m_arbiter, ctx.state, sample);
        return Disposition::consume;
    }
    const int state = m_pressAdopt && m_state->expanded() ? 0 : ctx.state;
    const ForceStep step = ForcePress::step(m_arbiter, state, sample);
    if (step.kind == ForceStep::Kind::ignore)
        return Disposition::pass;
    forceStep(step);
    return Disposition::consume;
}

void NotchController::forceStep(const ForceStep& step)
{
    const bool reduce = MT::reduceMotion();
    const auto spring = [reduce](const MT::Spring& s) { return reduce ? MT::calm : s; };
    switch (step.kind) {
    case ForceStep::Kind::ignore:
        return;
    case ForceStep::Kind::anticipate:
        if (!m_forcePeeking)
            m_motion->retarget(NotchMotion::Key::swell, std::min(step.q * 0.5, 0.25),
                               spring(MT::Force::holdSwellSpring));
        if (!m_pressPromote.pending()) {
            m_pressPromote = m_queue->after(0.28 * slowmo(), this, [this] {
                if (m_arbiter.forceActive && !m_arbiter.forceTracking) {
                    m_arbiter.forceTracking = true;
                    forceStep(ForceStep::track(m_arbiter.lastQ));
                } else {
                    forceStep(ForceStep::ignore());
                }
            });
        }
        break;
    case ForceStep::Kind::track:
        m_pressPromote.cancel();
        if (m_pressAdopt && m_state->expanded())
            withdrawHoverOpen();
        forcePeek(step.q);
        break;
    case ForceStep::Kind::release:
        m_pressPromote.cancel();
        releasePeek();
        break;
    case ForceStep::Kind::quiet:
        m_pressPromote.cancel();
        if (!m_forcePeeking) {
            m_motion->retarget(NotchMotion::Key::swell, 0, spring(MT::swell));
            m_sent.hint = 0;
        }
        break;
    case ForceStep::Kind::pin:
        m_pressPromote.cancel();
        pinOpen(QStringLiteral("deep click"));
        break;
    }
    gestureChanged();
}

void NotchController::forcePeek(double q)
{
    if (!m_forcePeeking) {
        if (m_alertOut)
            TovoPills::shared().stepBack();
        m_forcePeeking = true;
        m_peekWork.cancel();
        sizePeek();
        updateActivity();
        Log::line("[force]", Format::str("peek at %.2f", q));
    }
    m_motion->set(NotchMotion::Key::pk, q, 0);
    m_motion->set(NotchMotion::Key::swell, q * 0.5, 0);
    updateHit(pointerLocation());
}

void NotchController::armHold()
{
    cancelHold();
    const double t0 = Clock::now();
    const auto stands = [this] {
        return !m_sawPressure && m_mouseOnShape && !m_visibility->menuTracking() &&
               (!m_state->expanded() || m_pressAdopt);
    };
    const auto after = [&](double seconds, std::function<void()> body) {
        m_holdWork.push_back(m_queue->after(seconds * slowmo(), this, [stands, body] {
            if (stands())
                body();
        }));
    };
    const auto spring = &MT::live;
    after(TalkPress::holdRing, [this, t0, spring] {
        m_state->setHoldRingStart(t0);
        if (!m_state->expanded())
            m_motion->retarget(NotchMotion::Key::swell, 0.25, spring(MT::Force::holdSwellSpring));
    });
    after(TalkPress::holdPeek, [this, spring] {
        if (m_state->expanded())
            withdrawHoverOpen();
        if (m_alertOut)
            TovoPills::shared().stepBack();
        m_holdPeeking = true;
        m_peekWork.cancel();
        sizePeek();
        m_motion->retarget(NotchMotion::Key::pk, 0.75, spring(MT::peekIn));
        m_motion->retarget(NotchMotion::Key::swell, 0.375, spring(MT::swell));
        updateActivity();
        updateHit(pointerLocation());
        Log::line("[hold]", QStringLiteral("peek"));
        gestureChanged();
    });
    after(TalkPress::holdPin, [this] {
        if (m_talkWork.pending())
            return; // the talk decides when its delay is over
        m_holdPeeking = false;
        pinOpen(QStringLiteral("hold"));
    });
}

void NotchController::cancelHold()
{
    for (WorkItem& w : m_holdWork)
        w.cancel();
    m_holdWork.clear();
    if (m_state->holdRingStart()) {
        m_state->setHoldRingStart(std::nullopt);
        if (!m_holdPeeking && !m_forcePeeking) {
            m_motion->retarget(NotchMotion::Key::swell, 0, MT::live(MT::swell));
            m_sent.hint = 0;
        }
    }
}

void NotchController::endPress()
{
    m_pressOnAlert = false;
    if (m_talkWork.pending())
        cancelTalk(QStringLiteral("let go before %1 s").arg(TalkPress::delay));
    m_talked = false;
    m_pressOnCamera = false;
    const bool holdPending = std::any_of(m_holdWork.begin(), m_holdWork.end(),
                                         [](const WorkItem& w) { return w.pending(); });
    if (!m_mouseOnShape && !m_mouseDownAt && !holdPending && !m_holdPeeking)
        return;
    m_mouseOnShape = false;
    m_mouseDownAt.reset();
    cancelHold();
    if (m_holdPeeking)
        releasePeek();
    gestureChanged();
    const bool can = alertCanShow();
    if (m_alertOut && !can)
        TovoPills::shared().stepBack();
    else if (!m_alertOut && can)
        TovoPills::shared().hostReady();
}

TalkPress::Where NotchController::talkPlace() const
{
    return {.tovoOn = TovoSwitch::on(),
            .full = OmbryModes::current() == OmbryMode::full,
            .open = m_state->expanded(),
            .onCamera = m_pressOnCamera,
            .railActive = m_rail && m_rail->active};
}

void NotchController::armTalk()
{
    m_talkWork.cancel();
    if (!TalkPress::talks(talkPlace()))
        return;
    m_talkWork = m_queue->after(TalkPress::delay * slowmo(), this, [this] {
        const bool open = m_state->expanded();
        if (!m_mouseOnShape || m_visibility->menuTracking() || !TalkPress::talks(talkPlace())) {
            Log::line("[talk]", QStringLiteral("not now (open panel, rail or menu)"));
            return;
        }
        m_talked = true;
        cancelHold();
        if (m_forcePeeking || m_holdPeeking)
            releasePeek();
        if (open)
            stepAside();
        quietIntent();
        Log::line("[talk]", QStringLiteral("long press → TOVO listens"));
        if (talkHook)
            talkHook();
        gestureChanged();
    });
    Log::line("[talk]", QStringLiteral("armed (") +
                            (m_state->expanded() ? QStringLiteral("open notch, camera strip")
                                                 : QStringLiteral("closed notch")) +
                            u')');
}

void NotchController::cancelTalk(const std::optional<QString>& reason)
{
    if (reason && m_talkWork.pending())
        Log::line("[talk]", QStringLiteral("cancelled: ") + *reason);
    m_talkWork.cancel();
}

void NotchController::beginRail()
{
    RailDriver& r = rail();
    if (r.active)
        return;
    if (m_peekWork.pending())
        endPeek();
    if (m_alertOut)
        TovoPills::shared().stepBack();
    if (m_state->shortCard() || m_motion->axis(NotchMotion::Key::short_).target > 0)
        setShort(std::nullopt);
    cancelHold();
    m_railCaught = false;
    const double notchH = m_state->notchSize().height();
    m_railFrom = Rail::nearest(notchH + (152 - notchH) * std::min(m_motion->ph().target, 1.0) +
                                   std::max(m_motion->tall().target, 0.0) * Rail::tallExtra,
                               notchH);
    r.begin(notchH, !m_state->expanded());
    gestureChanged();
    Log::line("[rail]", Format::str("begin at h=%.0f (%s)", r.height(),
                                    m_state->expanded() ? "open" : "collapsed"));
}

void NotchController::endRail(double velocity, std::optional<Rail::Detent> forced)
{
    RailDriver& r = rail();
    if (!r.active)
        return;
    const Rail::Detent d = r.end(velocity, forced);
    Log::line("[rail]", Format::str("release h=%.0f v=%+.0fpt/s → %s", r.height(), velocity,
                                    qPrintable(Rail::toRaw(d))));
    if (d != Rail::Detent::collapsed) {
        if (!m_state->expanded())
            open({.drive = false});
    } else {
        if (m_state->expanded())
            close({.drive = false});
        quietIntent();
        unpin(QStringLiteral("rail"));
        if (r.maxPh > 0.25)
            gulpWhenSettled();
    }
    gestureChanged();
    afterRest(guarded(this, &NotchController::reofferHost));
}

void NotchController::unfurl()
{
    if (m_state->expanded())
        m_motion->retarget(NotchMotion::Key::tall, 1, MT::live(MT::tallSpring));
}

void NotchController::showDeck()
{
    if (!m_state->expanded() || !m_state->shortCard())
        return;
    m_hoverOpenAt.reset();
    DeckModel::shared().cards();
    setShort(std::nullopt);
    updateHit(pointerLocation());
    Log::line("[short]", QStringLiteral("Cards → the deck"));
}

void NotchController::stepAside()
{
    unpin(QStringLiteral("step aside"));
    m_hoverOpenAt.reset();
    if (m_state->expanded())
        close();
    quietIntent();
    Log::line("[notch]", QStringLiteral("steps aside for a tool under the camera"));
}

void NotchController::selectTab(NotchState::Tab tab, bool animated)
{
    // the shelf is a page of the full mode only
    if (!ModeRules::pages(OmbryModes::current()))
        tab = NotchState::Tab::home;
    if (m_state->tab() != tab)
        m_state->setTab(tab);
    const double page = tab == NotchState::Tab::shelf ? 1 : 0;
    if (animated)
        m_motion->retarget(NotchMotion::Key::page, page, MT::live(MT::pager));
    else
        m_motion->jump(NotchMotion::Key::page, page);
}

bool NotchController::setVolume(double level)
{
    if (systemVolume().setCoreAudio(level))
        return true;
    Log::line("[volume]", Format::str("the sound server refused %.4f — the level stays %.4f", level,
                                      systemVolume().rawLevel()));
    return false;
}

double NotchController::keyLevel(double v, KeyStep step)
{
    // a level between steps snaps to the next step; one on a step moves a whole step
    const double n = step.fine ? 64 : 16;
    const double next =
        step.up ? (std::floor(n * v + 1e-6) + 1) / n : (std::ceil(n * v - 1e-6) - 1) / n;
    return std::clamp(next, 0.0, 1.0);
}

double NotchController::keyStart(const std::optional<std::pair<double, double>>& asked,
                                 double readBack, double now)
{
    // a level the sound server rounds on the way back must not hold a row of presses
    return asked && now - asked->second < 2 ? asked->first : readBack;
}

void NotchController::volumeKey(VolumeKey key, bool fine)
{
    const double t = Clock::now();
    if (key == VolumeKey::mute) {
        // the next key starts from what the system reads back
        systemVolume().toggleMute();
        m_keyTarget.reset();
    } else {
        const bool up = key == VolumeKey::up;
        const double v = keyStart(m_keyTarget, systemVolume().rawLevel(), t);
        const double level = keyLevel(v, {.up = up, .fine = fine});
        if (setVolume(level)) {
            m_keyTarget = std::make_pair(level, t);
            Log::line("[volume]",
                      Format::str("key %s from %.4f → %.4f, the output reads %.4f",
                                  up ? "up" : "down", v, level, systemVolume().rawLevel()));
        } else {
            m_keyTarget.reset();
        }
    }
    const double shown = systemVolume().readCoreAudio(false).value_or(
        m_keyTarget ? m_keyTarget->first : systemVolume().cached());
    hub().volumeChanged(shown, Clock::now(), true);
}
