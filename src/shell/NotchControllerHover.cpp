// The notch controller: the hover commit, the open, the close and the pins,
// and the open content kept warm near the notch.

#include "Tovo/connection/TovoStatus.h"
#include "base/BenchSwitch.h"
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
#include "platform/TrackpadIntake.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/x11/PointerWatch.h"
#include "privacy/Battery.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeRules.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"
#include "shell/ActivityRules.h"
#include "shell/DemoLaunch.h"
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

void NotchController::feedPointer(const PointerEvent& event, double dy, bool fileDrag)
{
    if (event.kind == PointerEvent::Kind::leftDown)
        m_leftHeld = true;
    else if (event.kind == PointerEvent::Kind::leftUp)
        m_leftHeld = false;
    updateHit(event.global);
    const std::optional<HoverGeometry> g = geometry();
    if (!g)
        return;
    const double reach = HoverIntent::distance(event.global, g->notch);
    if (!m_state->expanded() && !m_state->warm() && reach < HoverIntent::warmReach)
        warmUp();
    // the pointer near: the fonts load now rather than in an opening's first frames
    if (reach < HoverIntent::warmReach)
        m_root->readyContent();
    // far from a resting notch nothing can happen; the intent still sees the
    // sample that takes it far away
    const bool far = reach > 320 && !g->open;
    if (far && !inFlight() && m_intent.charge() < 1e-4 && m_intent.lastPoint().y() - g->top > 320)
        return;
    const bool down = event.kind == PointerEvent::Kind::leftDown && m_takesMouse;
    const bool moving =
        event.kind == PointerEvent::Kind::moved || event.kind == PointerEvent::Kind::leftDragged;
    const PointerSample sample{event.global.x(), event.global.y(), event.time, moving ? dy : 0,
                               m_leftHeld,       fileDrag,         down};
    if (fileDrag && !m_loggedFileSample) {
        m_loggedFileSample = true;
        Log::line("[drag]", Format::str("a file drag reaches the hover %.0f pt below the notch",
                                        event.global.y() - g->notch.bottom()));
    }
    apply(m_intent.feed(sample, event.time, *g), *g);
}

void NotchController::apply(HoverDecision d, const HoverGeometry& g)
{
    using FO = DisplayPrefs::FullscreenOpen;
    const bool reduce = MT::reduceMotion();
    const auto spring = [reduce](const MT::Spring& s) { return reduce ? MT::calm : s; };
    const auto clearFile = [&d] {
        d.dropletX.reset();
        d.droplet = 0;
        d.proximity = 0;
        d.lean = 0;
        d.fileK = 0;
        d.inhale = 0;
    };

    // 1. files are caught only in the full mode with the switch on
    const bool expanded = m_state->expanded();
    if (!expanded || OmbryModes::current() == OmbryMode::simple) {
        if (!catchesFiles()) {
            if (d.open == OpenKind::drag) {
                d.open.reset();
                d.speed = 0;
                d.atX = 0;
                d.approach = {};
            }
            if (d.fileK > 0 || d.dropletX || d.inhale > 0)
                clearFile();
        }
        if (!expanded && m_visibility->fullscreen() && DisplayPrefs::fullscreen() == FO::hidden) {
            d.hint = 0;
            clearFile();
        }
    }

    // 2.
    const double midX = g.panel.center().x();

    // 3. to 8. the open
    if (d.open) {
        const OpenKind kind = *d.open;
        const QString name = toRaw(kind);
        bool refused = false;
        if (kind != OpenKind::click) {
            if (DisplayPrefs::fullscreen() != FO::hover)
                m_visibility->setFullscreen(m_visibility->fullscreenCovers());
            if ((kind == OpenKind::dwell || kind == OpenKind::push) && pressedButtons() != 0) {
                m_intent.resetCharge();
                Log::line("[hover]",
                          QStringLiteral("open refused: a mouse button is held (") + name + u')');
                refused = true;
            }
        }
        if (!refused && m_visibility->fullscreen() &&
            !HoverCommit::fullscreenAllows(DisplayPrefs::fullscreen(), kind)) {
            m_intent.resetCharge();
            Log::line("[hover]", QStringLiteral("open refused over full screen (") + name + u')');
            refused = true;
        }
        if (!refused && kind != OpenKind::drag && m_visibility->menuShowing()) {
            m_intent.resetCharge();
            Log::line("[hover]", QStringLiteral("open swallowed: a menu is showing"));
            refused = true;
        }
        if (!refused) {
            Log::line("[hover]",
                      Format::str("commit %s approach=%.0fpt/s", qPrintable(name), d.speed));
            if (kind == OpenKind::drag) {
                selectTab(NotchState::Tab::shelf, true);
                m_prearmedFrom.reset();
                if (!m_state->expanded())
                    open({.throwX = 0.6, .entryOffset = d.atX - midX, .deck = true});
                MT::haptic(Haptics::Pattern::alignment);
            } else {
                const double side = HoverCommit::side(d.approach);
                const double throwX = HoverCommit::throwX(d.speed);
                const NotchMotion::Order order = HoverCommit::order(kind, d.approach);
                if (!m_state->expanded())
                    open({.throwX = throwX,
                          .entryOffset = d.atX - midX,
                          .side = side,
                          .speed = d.speed,
                          .order = order});
                if (kind != OpenKind::click)
                    m_hoverOpenAt = now();
            }
        }
    }

    // 9. the close
    if (!d.stay) {
        Log::line("[hover]", Format::str("let go, exit=%.0fpt/s", d.exitSpeed));
        if (m_state->expanded())
            close({.throwX = HoverCommit::throwX(d.exitSpeed), .exitVX = d.exitVX});
    }

    const bool open = m_state->expanded();
    // 10. swell
    const double h = open ? 0 : std::max({d.fileK, 0.6 * d.inhale, d.hint * (reduce ? 0.3 : 1.0)});
    if (!m_forcePeeking && !m_holdPeeking && !m_state->holdRingStart()) {
        if (HoverCommit::send(m_sent.hint, h, HoverCommit::kShapeStep))
            m_motion->retarget(NotchMotion::Key::swell, h, spring(MT::swell));
    }
    // 11. lean
    const double p = std::clamp(d.proximity, 0.0, 1.0);
    const double l = !open && !reduce ? d.lean * 4 * (1 - std::pow(1 - p, 3)) : 0;
    if (HoverCommit::send(m_sent.lean, l, HoverCommit::kLeanStep)) {
        m_motion->retarget(NotchMotion::Key::lean, l,
                           spring(l == 0 ? MT::swellRelease : MT::swell));
    }
    // 12. mouth
    const double m = std::max(m_state->dropTargeted() ? 1.0 : 0.0, d.inhale);
    if (HoverCommit::send(m_sent.mouth, m, HoverCommit::kShapeStep))
        m_motion->retarget(NotchMotion::Key::mouth, m, spring(MT::stretch));
    // 13. the shelf pre-armed for an approaching file
    if (!open) {
        if (d.inhale > 0.5 && m_state->tab() != NotchState::Tab::shelf) {
            m_prearmedFrom = m_state->tab();
            selectTab(NotchState::Tab::shelf, true);
        } else if (d.inhale == 0 && d.fileK == 0 && m_prearmedFrom) {
            const NotchState::Tab back = *m_prearmedFrom;
            m_prearmedFrom.reset();
            selectTab(back, true);
        }
    }
    // 14. the pointer field
    if (d.proximity == 0 && d.fileK == 0)
        m_pointer->update(0, 0, 0, m_pointer->fileX());
    else
        m_pointer->update(d.proximity, d.lean, d.fileK, float(d.fileX - midX + 320));
    // 15. tether
    if (open) {
        const double t = reduce ? 0 : d.tether;
        if (HoverCommit::send(m_sent.tether, t, HoverCommit::kTetherStep))
            m_motion->retarget(NotchMotion::Key::stretch, t, spring(MT::stretch));
    }
    // 16. droplet
    double b = 0;
    if (d.dropletX) {
        m_motion->set(NotchMotion::Key::bulgeX, *d.dropletX - midX, 0);
        b = d.droplet;
    }
    if (HoverCommit::send(m_sent.bulge, b, HoverCommit::kShapeStep))
        m_motion->retarget(NotchMotion::Key::bulge, b, spring(MT::stretch));
    // 17. wake
    wakeAfter(d.wake);
}

void NotchController::wakeAfter(std::optional<double> wake)
{
    m_wakeWork.cancel();
    if (!wake)
        return;
    m_wakeWork = m_queue->after(std::max(*wake - now(), 0.0), this, [this] {
        const std::optional<HoverGeometry> g = geometry();
        if (!g)
            return;
        apply(m_intent.feed(std::nullopt, now(), *g), *g);
    });
}

void NotchController::warmUp()
{
    m_root->mountContent();
    m_coolWork.cancel();
    m_state->setWarm(true);
    if (m_state->expanded()) {
        m_motion->setContentAsleep(false);
        return;
    }
    m_motion->setContentAsleep(true);
    coolDown();
}

void NotchController::sleepContent()
{
    if (!m_state->expanded() && m_state->warm() && !m_motion->contentAsleep())
        m_motion->setContentAsleep(true);
}

void NotchController::coolDown()
{
    afterRest(guarded(this, &NotchController::sleepContent));
    m_coolWork.cancel();
    // a fixed delay: slow motion does not stretch it
    m_coolWork = m_queue->after(20, this, [this] {
        if (m_state->expanded() || !m_state->warm())
            return;
        const std::optional<HoverGeometry> g = geometry();
        const double r = HoverIntent::warmReach;
        if (g && g->notch.adjusted(-r, -r, r, r).contains(pointerLocation())) {
            coolDown();
            return;
        }
        m_state->setWarm(false);
        Log::line("[warm]", QStringLiteral("content unmounted"));
    });
}

void NotchController::withdrawHoverOpen()
{
    if (m_state->expanded()) {
        m_hoverOpenAt.reset();
        close();
    }
    m_intent.latch();
    m_intent.resetCharge();
    Log::line("[gesture]",
              QStringLiteral("fresh hover open withdrawn: the closed notch adopts the gesture"));
}

void NotchController::open(const OpenMotion& motion)
{
    setExpanded(true, motion, {});
}

void NotchController::close(const CloseMotion& motion)
{
    setExpanded(false, {}, motion);
}

void NotchController::setExpanded(bool expanded, const OpenMotion& open, const CloseMotion& close)
{
    if (m_state->expanded() == expanded)
        return;
    const double t0 = Clock::now();
    m_state->setExpanded(expanded);
    // a window that covers only the closed notch takes the whole panel before
    // the opening's first frame
    if (expanded)
        updateCover();
    if (m_nowPlaying->panelOpen != expanded) {
        m_nowPlaying->panelOpen = expanded;
        m_nowPlaying->updatePolling();
    }
    double t1 = t0;
    if (expanded) {
        if (openedHook)
            openedHook();
        DeckModel::shared().opened(m_nowPlaying->source().has_value(), m_nowPlaying->isPlaying());
        warmUp();
        t1 = Clock::now();
        // opening steps a showing pill back: it shows again once the notch has closed
        if (m_alertOut)
            TovoPills::shared().stepBack();
        if (m_peekWork.pending() || m_motion->pk().target > 0 || m_forcePeeking || m_holdPeeking) {
            m_forcePeeking = false;
            m_holdPeeking = false;
            endPeek();
        }
        setShort(open.drive && !open.deck ? m_state->moment() : std::nullopt);
        if (open.drive) {
            const double before = Clock::now();
            m_motion->open(open.throwX, open.entryOffset, open.side, open.speed, open.order);
            if (BenchSwitch::active())
                Log::print(
                    Format::str("[bench] motion.open %.1f ms", (Clock::now() - before) * 1000));
        }
    } else {
        coolDown();
        t1 = Clock::now();
        if (close.drive) {
            const double exitSide = close.exitVX > 150 ? 1 : close.exitVX < -150 ? -1 : 0;
            m_motion->close(close.throwX, exitSide, std::nullopt);
        }
        m_sent.tether = 0;
        if (m_shelf->items().empty() && m_state->tab() == NotchState::Tab::shelf) {
            afterRest([this] {
                if (!m_state->expanded() && m_shelf->items().empty())
                    selectTab(NotchState::Tab::home, false);
            });
        }
        m_pointer->hoverCard(std::nullopt, {}, {});
        if (!m_pointer->locked())
            m_pointer->hoverPanel(std::nullopt, {});
        m_prearmedFrom.reset();
        m_hoverOpenAt.reset();
        afterRest([this] { reofferHost(); });
    }
    const double beforeHit = Clock::now();
    updateHit(pointerLocation());
    if (BenchSwitch::active())
        Log::print(Format::str("[bench] updateHit %.1f ms", (Clock::now() - beforeHit) * 1000));
    const double throwX = expanded ? open.throwX : close.throwX;
    const double entry = expanded ? open.entryOffset : 0;
    const bool drive = expanded ? open.drive : close.drive;
    Log::line("[hover]",
              Format::str("%s x=%.2f entry=%+.0f side=%+.0f%s", expanded ? "OPEN" : "CLOSE", throwX,
                          entry, m_motion->side(), drive ? "" : " (rail)"));
    if (BenchSwitch::active())
        Log::print(Format::str("[bench] setExpanded(%s): state %.1f ms, total %.1f ms",
                               expanded ? "open" : "close", (t1 - t0) * 1000,
                               (Clock::now() - t0) * 1000));
}

void NotchController::pinOpen(const QString& reason)
{
    cancelHold();
    cancelTalk(QStringLiteral("pinned (") + reason + u')');
    m_forcePinned = true;
    if (!m_state->expanded())
        open({.throwX = 0.7});
    updateActivity();
    Log::line("[force]", QStringLiteral("pinned (") + reason + u')');
}

void NotchController::unpin(const QString& reason)
{
    if (!m_forcePinned)
        return;
    m_forcePinned = false;
    Log::line("[force]", QStringLiteral("unpinned (") + reason + u')');
}

bool NotchController::pinned() const
{
    return m_launch->pinned();
}

void NotchController::gulpWhenSettled()
{
    const auto gulp = guarded(this, [this] {
        if (m_state->expanded() || (m_rail && m_rail->active))
            return;
        m_motion->kick(NotchMotion::Key::wobble, -3.7 * kTau / MT::wobble.response, MT::wobble);
        MT::haptic(Haptics::Pattern::generic);
        Log::line("[rail]", QStringLiteral("gulp"));
    });
    whenHeightLands(*m_motion, gulp);
}

void NotchController::whenHeightLands(NotchMotion& motion, std::function<void()> gulp)
{
    if (motion.ph().target == 0 && motion.ph().x >= 0.02) {
        motion.onPhLand = std::move(gulp);
        return;
    }
    motion.onPhLand = nullptr;
    gulp();
}

bool NotchController::inFlight() const
{
    return m_dropFX->draggingURL().has_value() || m_prearmedFrom.has_value() ||
           m_state->dropTargeted() || m_sent.any() || m_wakeWork.pending() ||
           m_hoverOpenAt.has_value() || m_mouseDownAt.has_value() || m_mouseOnShape ||
           !m_holdWork.empty() || m_talkWork.pending() || m_gestureBusy ||
           (m_rail && m_rail->active) || m_forcePinned || m_forcePeeking || m_holdPeeking ||
           m_state->holdRingStart().has_value() || m_visibility->menuTracking() || m_takesMouse;
}

bool NotchController::welcomeAllowed() const
{
    return !m_shellHidden && m_screen && !pinned() && !m_forcePinned && !m_state->expanded() &&
           !(m_rail && m_rail->active) && !m_gestureBusy && !m_mouseOnShape &&
           pressedButtons() == 0 && !m_visibility->fullscreenCovers();
}

void NotchController::quietIntent()
{
    m_intent.quiet();
}
