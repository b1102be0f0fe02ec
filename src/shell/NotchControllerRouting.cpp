// The notch controller: the pointer, scroll and pinch routing to the one owner
// of each gesture, and what a gesture may reach in the notch as it stands.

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
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "media/NowPlaying.h"
#include "media/SystemVolume.h"
#include "notch/FarMoves.h"
#include "notch/GestureBridge.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "notch/ShellGeometry.h"
#include "notch/TalkPress.h"
#include "pills/StageCenter.h"
#include "platform/TrackpadIntake.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/x11/DragWatch.h"
#include "platform/x11/DropCatch.h"
#include "platform/x11/PointerWatch.h"
#include "privacy/Battery.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeRules.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfDropDelegate.h"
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

void NotchController::handle(const PointerEvent& event, bool local)
{
    if (local && event.kind == PointerEvent::Kind::exited)
        pointerLeft();
    else if (local && event.kind == PointerEvent::Kind::entered)
        m_leaveWork.cancel();
    // the watch, the panel's view and its tracking may all hand over one event
    if (m_lastHandled && m_lastHandled->first == event.time && m_lastHandled->second == event.kind)
        return;
    m_lastHandled = std::make_pair(event.time, event.kind);
    handlePointer(event, local, 0);
}

void NotchController::pointerLeft()
{
    if (!m_pointerWatch)
        return;
    // the watch reports the move that left, unless it cannot see where the
    // pointer went (a native window of a Wayland compositor)
    const int reports = m_watchReports;
    m_leaveWork = m_queue->after(kLeaveLook, this, [this, reports] {
        if (m_watchReports == reports && overPanel(m_pointerWatch->position()))
            leftUnseen();
    });
}

bool NotchController::overPanel(const QPointF& global)
{
    if (m_panel->coversLiveOnly())
        return m_panel->geometry().contains(global.toPoint());
    const std::optional<QRectF> live = liveShapeRect();
    return live && live->contains(global);
}

void NotchController::leftUnseen()
{
    const std::optional<HoverGeometry> g = geometry();
    if (!g)
        return;
    Log::line("[hover]", QStringLiteral("left unseen: a move away"));
    // as far below the panel as a far move lands
    PointerEvent away;
    away.global = QPointF(g->panel.center().x(), g->panel.bottom() + 400);
    away.time = now();
    feedPointer(away, 0);
}

void NotchController::handlePointer(const PointerEvent& event, bool local, double dy)
{
    if (event.kind != PointerEvent::Kind::moved)
        m_farIdle = false;
    if (m_followsPointer && !m_state->expanded()) {
        // the notch follows the pointer onto another screen
        if (const std::optional<QRectF> f = screenFrame()) {
            const QPointF& p = event.global;
            if (p.x() < f->left() || p.x() >= f->right() || p.y() < f->top() || p.y() > f->bottom())
                reposition();
        }
    }
    if (m_shellHidden)
        return;
    const std::optional<QRectF> frame = panelRect();
    // the held button as the events told it: asking the server on every far
    // move is the cost the filter saves
    FarMoves::Event seen{.move = event.kind == PointerEvent::Kind::moved,
                         .button = m_leftHeld,
                         .far = !frame || !FarMoves::isNear(*frame, event.global),
                         .open = m_state->expanded()};
    if (FarMoves::drops(seen, m_farIdle))
        return;
    const bool released =
        event.kind == PointerEvent::Kind::leftUp ||
        (event.kind != PointerEvent::Kind::leftDown &&
         event.kind != PointerEvent::Kind::leftDragged && !(pressedButtons() & 1));
    if (released)
        endPress();
    if (m_launch->holdsPointer())
        return;
    if (released && m_dropFX->draggingURL())
        m_dropFX->setDraggingURL(std::nullopt); // a shelf item's drag out ended
    if (m_hoverOpenAt) {
        const std::optional<HoverGeometry> g = geometry();
        if (g && !g->notch.adjusted(-12, -12, 12, 12).contains(event.global))
            m_hoverOpenAt.reset();
    }
    if (event.kind == PointerEvent::Kind::leftDown && m_forcePinned) {
        const std::optional<QRectF> shape = liveShapeRect();
        if (!shape || !shape->contains(event.global))
            unpin(QStringLiteral("click outside"));
    }
    const bool fileDrag = fileDragOf(event);
    // the global watch sees every move; the panel's own view only stands in
    // when the watch cannot
    if (local && m_pointerWatch && m_pointerWatch->backend() != QStringLiteral("unavailable"))
        updateHit(event.global);
    else
        feedPointer(event, dy, fileDrag);
    // what the look started counts too
    seen.button = !released;
    seen.open = m_state->expanded();
    seen.inFlight = inFlight();
    m_farIdle = FarMoves::idleAfter(seen);
}

bool NotchController::fileDragOf(const PointerEvent& event)
{
    if (event.kind == PointerEvent::Kind::leftDown) {
        m_dragCountAtDown = m_dragWatch ? m_dragWatch->changeCount() : 0;
        m_dragIsFile.reset();
        m_loggedFileSample = false;
        return false;
    }
    if (event.kind != PointerEvent::Kind::leftDragged)
        return false;
    // a drag source took the selection since the press: its types decide,
    // once they are known
    if (!m_dragIsFile && m_dragWatch && m_dragWatch->changeCount() != m_dragCountAtDown) {
        if (const std::optional<QStringList> types = m_dragWatch->types()) {
            m_dragIsFile = types->contains(QStringLiteral("text/uri-list"));
            Log::line("[drag]", QStringLiteral("file drag: ") +
                                    (*m_dragIsFile ? QStringLiteral("yes") : QStringLiteral("no")) +
                                    QStringLiteral(", from the drag's types"));
        }
    }
    return m_dragIsFile.value_or(false);
}

void NotchController::dragEntered(const QStringList& formats)
{
    // a source that keeps its types from every window but its drop target
    // shows them to the panel as the drag enters it
    if (m_dragIsFile)
        return;
    m_dragIsFile = formats.contains(QStringLiteral("text/uri-list"));
    Log::line("[drag]", QStringLiteral("file drag: ") +
                            (*m_dragIsFile ? QStringLiteral("yes") : QStringLiteral("no")) +
                            QStringLiteral(", from the panel's drag enter"));
}

bool NotchController::catchesFiles() const
{
    return ModeRules::catchesFiles(
        OmbryModes::current(),
        Defaults::standard().boolValue(QStringLiteral("shelf.catchDrags")).value_or(true));
}

void NotchController::wireDropCatch()
{
    // the catch's drags reach the shelf as the panel's own do
    ShelfDropDelegate drop(m_state, m_dropFX);
    const auto info = [](const DropCatch::Drag& d) {
        return ShelfDropDelegate::Info{d.at, d.urls, {QStringLiteral("text/uri-list")}};
    };
    DropCatch& catcher = m_panel->dropCatch();
    catcher.over = [this, drop, info](const DropCatch::Drag& d) mutable {
        const ShelfDropDelegate::Info i = info(d);
        if (!drop.validateDrop(i))
            return false;
        if (m_state->dropTargeted())
            return drop.dropUpdated(i) == ShelfDropDelegate::Proposal::copy;
        drop.dropEntered(i);
        return true;
    };
    catcher.left = [drop]() mutable { drop.dropExited({}); };
    catcher.dropped = [drop, info](const DropCatch::Drag& d) mutable {
        return drop.performDrop(info(d));
    };
}

void NotchController::placeDropCatch(const std::optional<QRectF>& live)
{
    // a file drag in flight, known for one before it reached the notch, that
    // the notch would open for; the notch's own drag out is not caught
    const bool held = m_leftHeld && m_dragIsFile.value_or(false) &&
                      !m_dropFX->draggingURL().has_value() && !m_shellHidden;
    const bool hiddenOverFullscreen =
        !m_state->expanded() && m_visibility->fullscreen() &&
        DisplayPrefs::fullscreen() == DisplayPrefs::FullscreenOpen::hidden;
    const bool wanted = held && (m_catchUp || !m_state->dropTargeted()) && !hiddenOverFullscreen &&
                        catchesFiles() && (pressedButtons() & 1);
    const std::optional<HoverGeometry> g = wanted ? geometry() : std::nullopt;
    m_catchUp = g.has_value();
    if (!g) {
        m_panel->dropCatch().setArea({});
        return;
    }
    // where the drag opens the notch, and what the notch then covers
    const double r = HoverIntent::dragReach;
    QPainterPath zone;
    zone.addRoundedRect(g->notch.adjusted(-r, -r, r, r), r, r);
    QRegion area(zone.toFillPolygon().toPolygon());
    if (m_state->expanded())
        area += g->panel.adjusted(-6, -6, 6, 6).toAlignedRect();
    if (live)
        area += live->toAlignedRect();
    m_panel->dropCatch().setArea(area.translated(-m_panel->geometry().topLeft()));
}

Trackpad::Intake& NotchController::intake()
{
    if (!m_intake) {
        m_intake = std::make_unique<Trackpad::Intake>();
        // the derived end of a touchpad gesture whose fingers lifted
        connect(m_intake.get(), &Trackpad::Intake::lapsed, this,
                [this](const Trackpad::Scroll& s) { routeScrollSample(s); });
    }
    return *m_intake;
}

Disposition NotchController::routeScroll(const QWheelEvent& event, const QPointF& at)
{
    // the view may show only a part of the panel: its samples are placed in the panel
    const QPointF shift = at - event.position();
    Disposition d = Disposition::pass;
    for (Trackpad::Scroll s : intake().wheel(event)) {
        s.position += shift;
        if (routeScrollSample(s) == Disposition::consume)
            d = Disposition::consume;
    }
    return d;
}

Disposition NotchController::routeScrollSample(const Trackpad::Scroll& s)
{
    const ScrollSample sample = toSample(s);
    // a plain wheel: no precise deltas and no phases
    if (!s.precise && s.phase == 0 && s.momentumPhase == 0)
        return routeWheel({.dx = sample.dx,
                           .dy = sample.dy,
                           .option = sample.option,
                           .t = sample.t,
                           .at = sample.location});
    return routeSample(sample);
}

Disposition NotchController::routeSample(const ScrollSample& sample)
{
    const GestureContext ctx = gestureContext();
    const ArbiterOutput out = m_arbiter.scroll(sample, ctx);
    if (!out.catchAxes.empty())
        catchAxes(out.catchAxes);
    if (out.touch)
        m_motion->retarget(NotchMotion::Key::touch, *out.touch ? 0.18 : 0,
                           MT::live(MT::touchSpring));
    if (out.adopted)
        withdrawHoverOpen();
    else if (out.event && std::holds_alternative<OwnerEvents::Began>(*out.event) &&
             isOurs(ownerOf(*out.event)) && m_state->expanded())
        m_hoverOpenAt.reset();
    if (out.event)
        ownerEvent(*out.event, sample.t);
    armTouchFailsafe();
    if (out.touch && !*out.touch)
        fingersLifted(out.event);
    gestureChanged();
    return out.disposition;
}

Disposition NotchController::routeWheel(const WheelStep& step)
{
    const QPointF& at = step.at;
    const GestureContext ctx = gestureContext();
    const bool inStrip =
        ctx.state == 2 && ctx.adoptable && ctx.stripRect && ctx.stripRect->contains(at);
    const bool openPanel = ctx.state == 2 && !inStrip;
    const bool home = ctx.tab == NotchState::Tab::home;
    const auto inside = [&at](const std::optional<QRectF>& r) { return r && r->contains(at); };
    if (std::abs(step.dx) >= 1 && std::abs(step.dx) >= std::abs(step.dy)) {
        if (!ctx.hasTrack || (openPanel && !(home && inside(ctx.mediaZone))))
            return Disposition::pass;
        if (inStrip)
            withdrawHoverOpen();
        Log::line("[gesture]", Format::str("wheel skip (%+.0f)", step.dx));
        hub().wheelSkip(step.dx, step.t);
        discreteGesture();
        return Disposition::consume;
    }
    if (step.dy == 0)
        return Disposition::pass;
    if (openPanel) {
        if (!home || !inside(ctx.artRect))
            return Disposition::pass;
    } else if (!step.option && !(at.x() > ctx.notchMidX + ctx.notchW / 2 - 6)) {
        return Disposition::pass;
    }
    if (inStrip)
        withdrawHoverOpen();
    Log::line("[gesture]", step.dy < 0 ? QStringLiteral("wheel volume up")
                                       : QStringLiteral("wheel volume down"));
    hub().wheelVolume(step.dy < 0);
    discreteGesture();
    return Disposition::consume;
}

Disposition NotchController::routePinch(const QNativeGestureEvent& event, PinchKind,
                                        const QPointF& at)
{
    const QPointF shift = at - event.position();
    Disposition d = Disposition::pass;
    for (Trackpad::Pinch p : intake().gesture(event)) {
        p.position += shift;
        const PinchKind kind =
            p.kind == Trackpad::PinchKind::rotate ? PinchKind::rotate : PinchKind::magnify;
        if (routePinchValue(kind, gesturePhaseFromBits(p.phase), p.value, p.t, p.position) ==
            Disposition::consume)
            d = Disposition::consume;
    }
    return d;
}

Disposition NotchController::routePinchValue(PinchKind kind, GesturePhase phase, double value,
                                             double t, const QPointF& at)
{
    const PinchOutput out = m_arbiter.pinch(kind, phase, value, at, gestureContext());
    if (out.event) {
        const PinchEvent& e = *out.event;
        if (e.kind == PinchKind::rotate) {
            switch (e.phase) {
            case GesturePhase::mayBegin:
            case GesturePhase::began:
                hub().turnBegin(e.total, t);
                break;
            case GesturePhase::changed:
            case GesturePhase::stationary:
                hub().turnChange(e.total, t);
                break;
            case GesturePhase::ended:
                hub().turnChange(e.total, t);
                hub().turnEnd(t);
                break;
            case GesturePhase::cancelled:
                if (hub().turning()) {
                    hub().setTurning(false);
                    m_motion->catchAxes({NotchMotion::Key::spin});
                    hub().finishTurn();
                }
                break;
            case GesturePhase::none:
                break;
            }
        } else {
            RailDriver& r = rail();
            const auto raw = [this](double total) {
                const double h = m_pinchH0 + 400 * total;
                return h <= 152 ? h : 152 + (h - 152) / 0.8;
            };
            if (e.phase == GesturePhase::began) {
                beginRail();
                m_pinchH0 = r.height();
                m_pinchFrom = Rail::nearest(m_pinchH0, m_state->notchSize().height());
            } else if (e.phase == GesturePhase::cancelled) {
                endRail(0, m_pinchFrom);
            }
            if (r.active && e.phase != GesturePhase::cancelled) {
                r.hRaw = raw(e.total);
                r.apply();
            }
            if (e.phase == GesturePhase::ended)
                endRail(0, Rail::detent(e.total, m_pinchFrom));
        }
    }
    gestureChanged();
    return out.disposition;
}

Disposition NotchController::routePressure(const QEvent&)
{
    // X11 reports no force: no platform event carries a pressure stage, so
    // nothing reaches routeForce from here
    return Disposition::pass;
}

bool NotchController::onDeckWord(const QPointF& at) const
{
    if (OmbryModes::current() != OmbryMode::full)
        return false;
    const QSizeF notch = m_state->notchSize();
    if (at.y() < 0 || at.y() > notch.height())
        return false;
    std::optional<DeckWord> fifth;
    if (m_state->moment() && !m_state->shortCard())
        fifth = *m_state->moment() == ShortMoment::timer ? DeckWord::timer : DeckWord::call;
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, notch, m_state->hasPhysicalNotch(), false);
    for (const DeckEarsMath::Box& b :
         DeckEarsMath::boxes(notch.width(), 320 + g.offsetX, TovoSwitch::on(), fifth))
        if (at.x() >= b.minX && at.x() <= b.maxX)
            return true;
    return false;
}

void NotchController::routeMouse(const QMouseEvent& event, const QPointF& at)
{
    const QPointF p = event.globalPosition();
    if (event.type() == QEvent::MouseMove && (event.buttons() & Qt::LeftButton) && m_mouseDownAt) {
        const double d = QLineF(*m_mouseDownAt, p).length();
        const TalkPress::Cancels moved = TalkPress::cancels(d);
        if (moved.hold) {
            cancelHold();
            if (m_holdPeeking)
                releasePeek();
        }
        if (moved.talk)
            cancelTalk(QStringLiteral("moved %1 pt").arg(int(d)));
    } else if (event.type() == QEvent::MouseButtonRelease) {
        m_pressOnAlert = false;
        endPress();
    } else if (event.type() == QEvent::MouseButtonPress && event.button() == Qt::LeftButton) {
        [&] {
            if (event.modifiers() & Qt::ControlModifier) {
                cancelHold();
                cancelTalk(QStringLiteral("control-click"));
                return;
            }
            const std::optional<QRectF> shape = liveShapeRect();
            const bool open = m_state->expanded();
            if (!shape || !shape->contains(p)) {
                // a window over the whole open panel takes the clicks of its clear
                // area, which the desktop beneath would have had: the notch goes
                if (open && m_panel->coversLiveOnly())
                    close();
                return;
            }
            // a click on a deck word is the word's, never a press on the notch
            if (open && onDeckWord(at))
                return;
            if (m_alertOut && !open && at.y() > m_state->notchSize().height()) {
                m_pressOnAlert = true;
                return;
            }
            m_mouseOnShape = true;
            m_mouseDownAt = p;
            m_sawPressure = false;
            QRectF camera = stripCanvas();
            const double w = m_state->notchSize().width() + 20;
            camera = QRectF(camera.center().x() - w / 2, camera.top(), w, camera.height());
            m_pressOnCamera = camera.contains(at);
            m_pressAdopt = adoptable() && m_pressOnCamera;
            if (open && !m_pressAdopt)
                m_hoverOpenAt.reset();
            const bool railIdle = !(m_rail && m_rail->active);
            if ((!open || m_pressAdopt) && railIdle)
                armHold();
            // armTalk cancels a pending talk where the press may not talk
            armTalk();
        }();
    }
    // without a global watch of the buttons, the panel's own presses feed the hover
    if (!m_pointerWatch || m_pointerWatch->backend() != QStringLiteral("xinput2")) {
        PointerEvent e;
        e.global = p;
        e.time = now();
        if (event.type() == QEvent::MouseButtonPress)
            e.kind = PointerEvent::Kind::leftDown;
        else if (event.type() == QEvent::MouseButtonRelease)
            e.kind = PointerEvent::Kind::leftUp;
        if (event.type() != QEvent::MouseMove)
            feedPointer(e, 0);
    }
    gestureChanged();
}

GestureContext NotchController::gestureContext() const
{
    GestureContext c;
    const NotchMotion& m = *m_motion;
    if (m_state->expanded())
        c.state = 2;
    else if (m_forcePeeking || m_holdPeeking || m.pk().target > 0 || m.pk().x > 0.05)
        c.state = 1;
    c.tall = std::max(m.tall().x, m.tall().target) > 0.5;
    c.tab = m_state->tab();
    const double notchH = m_state->notchSize().height();
    const ShellGeometry g =
        ShellGeometry::compute(m, m_state->notchSize(), m_state->hasPhysicalNotch(), false);
    const double t = std::clamp(m.tall().x, 0.0, 1.0);
    QRectF art(g.offsetX + 88, (notchH + 8) + (152 - notchH - 8 - 12 - 80) / 2 - 2, 80, 80);
    if (t > 0)
        art =
            QRectF(g.offsetX + 88, art.y() + (notchH + 8 - art.y()) * t, 80 + 56 * t, 80 + 56 * t);
    if (!m_state->shortCard() && m_nowPlaying->source()) {
        c.artRect = art;
        c.mediaZone =
            QRectF(art.x(), notchH + 8, 300, std::max(art.bottom(), 140.0) - (notchH + 8));
    }
    c.notchMidX = 320;
    c.notchW = m_state->notchSize().width();
    c.gridAtTop = m_state->shelfGridAtTop;
    c.gridScrollable = m_state->shelfGridScrollable;
    c.gridAtBottom = m_state->shelfGridAtBottom;
    c.hasTrack = m_nowPlaying->source().has_value();
    c.canScrub = c.hasTrack && m_nowPlaying->duration().value_or(0) > 0;
    c.railFlung = m.railFlung() && m.active();
    c.adoptable = adoptable();
    c.stripRect = stripCanvas();
    c.stageBusy = m_stage && m_stage->hasItems();
    return c;
}

bool NotchController::adoptable() const
{
    if (!m_state->expanded() || pinned() || m_forcePinned || !m_hoverOpenAt)
        return false;
    return now() - *m_hoverOpenAt < 1.2 * slowmo();
}

QRectF NotchController::stripCanvas() const
{
    const double w =
        ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(), true)
            .width;
    return QRectF(320 - w / 2 - 10, 0, w + 20, m_state->notchSize().height() + 6);
}
