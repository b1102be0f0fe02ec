// The notch controller: the alert host, visibility, the closed notch's activity
// with its track peek, and the power moments.

#include "Tovo/connection/TovoStatus.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Env.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Math.h"
#include "cards/AlertRules.h"
#include "cards/FullscreenScan.h"
#include "cards/ShortRules.h"
#include "deck/DeckEarsMath.h"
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

namespace {

constexpr double kTau = 2 * std::numbers::pi;

} // namespace

bool NotchController::alertTakesClicks() const
{
    if (!m_alertOut || m_state->expanded())
        return false;
    const std::optional<TovoPills::Current>& current = TovoPills::shared().current();
    if (!current || current->until <= TovoPills::shared().now())
        return false;
    if (std::holds_alternative<PowerPill>(current->content))
        return false;
    const auto* note = std::get_if<NotePill>(&current->content);
    return !(note && note->action.kind == NotePill::Action::Kind::none);
}

bool NotchController::alertCanShow() const
{
    const bool coveredAndHidden =
        m_visibility->fullscreen() &&
        DisplayPrefs::fullscreen() == DisplayPrefs::FullscreenOpen::hidden;
    return !m_state->expanded() && !m_volumeShowing && !m_power && !coveredAndHidden &&
           !m_shellHidden && m_screen && !m_forcePeeking && !m_holdPeeking &&
           !m_state->holdRingStart() && !(m_rail && m_rail->active);
}

void NotchController::alertBand(const std::optional<PillContent>& content)
{
    const auto spring = &MT::live;
    if (content) {
        m_peekWork.cancel();
        m_alertOut = true;
        // masked words while the screen may be seen by others
        const bool veiled = !VeilCenter::shared().reasons().empty();
        const AlertFace face = AlertRules::face(*content, veiled, QDateTime::currentDateTimeUtc());
        const double w = AlertRules::textWidth(face);
        if (m_motion->pk().x >= 0.01)
            m_motion->retarget(NotchMotion::Key::pkText, w, spring(MT::peekIn));
        else
            m_motion->jump(NotchMotion::Key::pkText, w);
        m_motion->retarget(NotchMotion::Key::pk, 1, spring(MT::peekIn));
        Log::line("[alert]", Format::str("band out, words %.0f pt, notch %.0f pt", w,
                                         m_state->notchSize().width()));
    } else {
        m_alertOut = false;
        if (!m_forcePeeking && !m_holdPeeking && !m_peekWork.pending())
            m_motion->retarget(NotchMotion::Key::pk, 0, spring(MT::peekOut));
        Log::line("[alert]", QStringLiteral("band in"));
    }
    updateActivity();
    updateHit(pointerLocation());
}

std::optional<ShortMoment> NotchController::liveMoment() const
{
    if (!Porcelain::noir() || !liveSource)
        return std::nullopt;
    return liveSource();
}

void NotchController::updateActivity()
{
    const bool quiet = m_visibility->fullscreen() &&
                       DisplayPrefs::fullscreen() == DisplayPrefs::FullscreenOpen::hidden;
    m_state->setQuiet(quiet);
    const std::optional<ShortMoment> live = liveMoment();
    if (live != m_state->moment()) {
        m_state->setMoment(live);
        momentChanged();
    }
    ActivityRules::Input in;
    in.power = m_power;
    in.volumeShowing = m_volumeShowing;
    in.alertOut = m_alertOut;
    in.peekShowing = peekShowing();
    in.momentWings = ShortRules::closedWings(live, quiet);
    in.musicWings = m_musicWings;
    in.quiet = quiet;
    m_state->setActivity(ActivityRules::choose(in));
    const bool wings = ActivityRules::wingsOut(in);
    if (wings != m_wingsTarget) {
        m_wingsTarget = wings;
        const bool reduce = MT::reduceMotion();
        m_motion->retarget(NotchMotion::Key::a, wings ? 1 : 0,
                           reduce  ? MT::calm
                           : wings ? MT::wingsOut
                                   : MT::wingsIn);
    }
}

void NotchController::updateWingTilt(const QPointF& point)
{
    using A = NotchState::Activity;
    const A activity = m_state->activity();
    const bool busy = activity == A::volume || activity == A::charging || activity == A::alert ||
                      activity == A::call || activity == A::timer || activity == A::notice;
    if (!m_nowPlaying->source() || busy || (!m_musicWings && activity != A::peek)) {
        m_pointer->setWing(0);
        return;
    }
    const std::optional<HoverGeometry> g = geometry();
    if (!g)
        return;
    const QRectF zone = g->notch.adjusted(-10, 0, 10, 6);
    const bool inside = zone.left() <= point.x() && point.x() <= zone.right() &&
                        point.y() <= zone.bottom() && point.y() >= g->top - 1;
    if (m_state->expanded() || MT::reduceMotion() || !inside) {
        m_pointer->setWing(0);
        return;
    }
    const double u = (point.x() - g->notch.center().x()) / (g->notch.width() / 2 + 10);
    m_pointer->setWing(std::clamp(u, -1.0, 1.0));
}

void NotchController::setPlaying(bool playing)
{
    m_activityGrace.cancel();
    if (playing) {
        m_musicWings = true;
        updateActivity();
        return;
    }
    if (!m_musicWings)
        return;
    m_activityGrace = m_queue->after(3 * slowmo(), this, [this] {
        m_musicWings = false;
        updateActivity();
    });
}

void NotchController::trackChanged(const QString& key)
{
    if (key.isEmpty() || peek(key))
        return;
    if (!m_state->expanded()) {
        m_motion->kick(NotchMotion::Key::wobble, 1.5 * kTau / MT::wobble.response, MT::wobble);
        Log::line("[impulse]", QStringLiteral("heartbeat"));
    }
}

bool NotchController::peek(const QString& key)
{
    if (m_nowPlaying->lastIntent() != NowPlaying::Intent::auto_)
        return false;
    if (m_state->expanded() || m_sent.hint >= 0.02 || m_power || m_volumeShowing ||
        m_forcePeeking || m_holdPeeking || (m_rail && m_rail->active) || m_alertOut)
        return false;
    if (Defaults::standard().boolValue(QStringLiteral("peekOnTrackChange")) == false)
        return false;
    const double t = now();
    if (t - m_lastPeek < 8 * slowmo() || m_visibility->fullscreenCovers())
        return false;
    m_lastPeek = t;
    m_peekWork.cancel();
    TovoPills::shared().band.setHasLast(false);
    sizePeek();
    m_motion->retarget(NotchMotion::Key::pk, 1, MT::live(MT::peekIn));
    m_peekWork = m_queue->after(2.4 * slowmo(), this, [this] { endPeek(); });
    updateActivity();
    Log::line("[peek]", key);
    return true;
}

double NotchController::peekTextWidth(const QString& title, const QString& artist)
{
    const QFontMetricsF titleM(Porcelain::nsFont(13, Font::Weight::semibold));
    const QFontMetricsF artistM(Porcelain::nsFont(11, Font::Weight::regular));
    return std::ceil(std::max(titleM.horizontalAdvance(title), artistM.horizontalAdvance(artist)));
}

void NotchController::sizePeek()
{
    const double w = peekTextWidth(m_nowPlaying->title(), m_nowPlaying->artist());
    if (m_motion->pk().x < 0.01)
        m_motion->jump(NotchMotion::Key::pkText, w);
    else
        m_motion->retarget(NotchMotion::Key::pkText, w, MT::live(MT::peekIn));
}

void NotchController::endPeek()
{
    m_peekWork.cancel();
    m_motion->retarget(NotchMotion::Key::pk, 0, MT::live(MT::peekOut));
    updateActivity();
}

void NotchController::releasePeek()
{
    if (!m_forcePeeking && !m_holdPeeking)
        return;
    m_forcePeeking = false;
    m_holdPeeking = false;
    const double p = m_motion->pk().x;
    const bool reduce = MT::reduceMotion();
    m_motion->retarget(NotchMotion::Key::pk, 0, reduce ? MT::calm : MT::forceRelease);
    m_motion->retarget(NotchMotion::Key::swell, 0, reduce ? MT::calm : MT::swell);
    m_motion->kick(NotchMotion::Key::wobble,
                   0.9 * std::clamp(p, 0.0, 1.0) * kTau / MT::wobble.response,
                   reduce ? MT::calm : MT::wobble);
    m_intent.quiet();
    m_sent.hint = 0;
    updateActivity();
    reofferHost();
}

void NotchController::setShort(std::optional<ShortMoment> moment)
{
    m_state->setShortCard(moment);
    const double target = moment ? 1 : 0;
    const bool up = m_motion->ph().x > 0.02;
    if (up)
        m_motion->retarget(NotchMotion::Key::short_, target, MT::live(MT::Short::grow));
    else
        m_motion->jump(NotchMotion::Key::short_, target);
    syncWide(up);
}

void NotchController::momentChanged()
{
    if (!m_state->expanded())
        return;
    if (OmbryModes::current() == OmbryMode::simple)
        DeckModel::shared().simpleCard();
    const std::optional<ShortMoment> next = m_state->shortCard() ? m_state->moment() : std::nullopt;
    if (next == m_state->shortCard())
        syncWide(true);
    else
        setShort(next);
}

void NotchController::syncWide(bool animated)
{
    // how much wider the open panel grows so that a Call or Timer word fits
    // in front of the left ear's words
    std::optional<DeckWord> fifth;
    if (m_state->shortCard() || m_state->moment())
        fifth = m_state->moment() == ShortMoment::timer ? DeckWord::timer : DeckWord::call;
    double target = 0;
    if (fifth && OmbryModes::current() == OmbryMode::full) {
        const double notchW = m_state->notchSize().width();
        const double need = DeckEarsMath::need(DeckEarsMath::left(TovoSwitch::on(), notchW, fifth));
        target = std::max(std::ceil(need - DeckEarsMath::room(notchW)), 0.0);
    }
    if (target == m_motion->wide().target)
        return;
    if (animated)
        m_motion->retarget(NotchMotion::Key::wide, target, MT::live(MT::Short::grow));
    else
        m_motion->jump(NotchMotion::Key::wide, target);
}

void NotchController::setVolumeShowing(bool showing)
{
    if (m_volumeShowing == showing)
        return;
    m_volumeShowing = showing;
    if (showing && m_peekWork.pending())
        endPeek();
    updateActivity();
    reofferHost();
}

void NotchController::showVial(bool show)
{
    if (show == m_volumeShowing)
        return;
    if (show && m_alertOut)
        TovoPills::shared().stepBack();
    const bool reduce = MT::reduceMotion();
    m_motion->retarget(NotchMotion::Key::vol, show ? 1 : 0,
                       reduce ? MT::calm
                       : show ? MT::wingsOut
                              : MT::wingsIn);
    setVolumeShowing(show); // ends a pending peek, the activity, the host offer
}

void NotchController::runPower(NotchState::Activity activity, double hold)
{
    if (m_peekWork.pending())
        endPeek();
    if (m_alertOut)
        TovoPills::shared().stepBack();
    if (m_volumeShowing)
        hub().drainNow();
    m_powerWork.cancel();
    m_power = activity;
    m_conductor->setCharging(activity == NotchState::Activity::charging);
    updateActivity();
    m_powerWork = m_queue->after(hold * slowmo(), this, [this] {
        m_power.reset();
        m_conductor->setCharging(false);
        updateActivity();
        reofferHost();
    });
}

void NotchController::chargeMoment()
{
    if (m_state->expanded() || m_visibility->fullscreenCovers())
        return;
    runPower(NotchState::Activity::charging, 1.9);
    m_motion->kick(NotchMotion::Key::wobble, kTau / MT::wobble.response, MT::wobble);
    MT::haptic(Haptics::Pattern::levelChange);
}

void NotchController::lowBattery()
{
    if (m_state->expanded() || m_visibility->fullscreenCovers() ||
        m_power == NotchState::Activity::charging)
        return;
    runPower(NotchState::Activity::alert, 1.6);
}
