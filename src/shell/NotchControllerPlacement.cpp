// The notch controller: placement on a screen, screen changes and the doctor,
// the panel's rectangles and its hit region.

#include "Desk/calendar/views/MeetingDrainView.h"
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
#include "privacy/views/VeilLip.h"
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

const char* boolText(bool b)
{
    return b ? "true" : "false";
}

} // namespace

std::optional<QRectF> NotchController::screenFrame() const
{
    if (!m_screen)
        return std::nullopt;
    return ScreenFacts::info(m_screen).frame;
}

void NotchController::reofferHost()
{
    if (m_alertOut && !alertCanShow())
        TovoPills::shared().stepBack();
    else if (!m_alertOut && alertCanShow())
        TovoPills::shared().hostReady();
}

void NotchController::reposition()
{
    m_followsPointer = DisplayPrefs::mode() == DisplayPrefs::ScreenMode::pointer;
    const QPointF pointer = QCursor::pos();
    const Placement placement = PlacementPolicy::choose(
        ScreenFacts::snapshot(), DisplayPrefs::mode(), pointer, DisplayPrefs::notchless());
    const auto* show = std::get_if<PlacementShow>(&placement);
    QScreen* target = show ? Displays::screen(show->screen.id) : nullptr;
    if (show && target) {
        const bool same = m_screen && ScreenFacts::id(m_screen) == show->screen.id;
        m_screen = target;
        Displays::current() = target;
        const QSizeF notch = PanelPlacement::notchSize(show->screen);
        m_state->setNotchSize(notch);
        m_state->setHasPhysicalNotch(show->screen.notch.has_value());
        m_motion->setNotch(notch);
        m_motion->setHasNotch(show->screen.notch.has_value());
        m_panel->setFrame(PanelPlacement::panelFrame(show->screen.frame));
        if (m_shellHidden) {
            m_shellHidden = false;
            m_panel->orderFront();
            reofferHost();
        }
        if (!same)
            StageCenter::shared().refresh();
        return;
    }
    if (!m_shellHidden) {
        m_shellHidden = true;
        if (m_alertOut)
            TovoPills::shared().stepBack();
        m_panel->orderOut();
        if (const auto* hide = std::get_if<PlacementHide>(&placement))
            Log::line("[shell]", QStringLiteral("hidden: ") + hide->reason);
    }
    Displays::current().clear();
    if (m_followsPointer) {
        for (QScreen* s : QGuiApplication::screens()) {
            if (PlacementPolicy::holds(s->geometry(), pointer)) {
                m_screen = s;
                break;
            }
        }
    }
    StageCenter::shared().refresh();
}

void NotchController::displaysChanged()
{
    m_settleSoon.stop();
    m_settleLate.stop();
    reposition();
    m_settleSoon.start();
    m_settleLate.start();
}

std::vector<ShellProblem> NotchController::shellProblems() const
{
    const bool visible = m_panel->isVisible();
    if (!m_screen) {
        if (!m_shellHidden)
            return {ShellProblem::offScreen};
        return visible ? std::vector<ShellProblem>{ShellProblem::shownButNotWanted}
                       : std::vector<ShellProblem>{};
    }
    const ScreenInfo info = ScreenFacts::info(m_screen);
    PanelPlacement::Observed o;
    o.expected = PanelPlacement::panelFrame(info.frame);
    o.server = Displays::serverRect(m_panel->windowNumber());
    // a window that covers a part of the panel stands for the whole of it
    if (const QRect c = m_panel->cover(); o.server && c != kNotchFrame.toAlignedRect())
        o.server = QRectF(o.server->topLeft() - QPointF(c.topLeft()), kNotchFrame.size());
    for (QScreen* s : QGuiApplication::screens())
        o.screens.push_back(s->geometry());
    o.wantedNotch = PanelPlacement::notchSize(info);
    o.shownNotch = m_state->notchSize();
    o.shouldHide = m_shellHidden;
    o.visible = visible;
    return PanelPlacement::problems(o);
}

void NotchController::doctor(const QString& why)
{
    const std::vector<ShellProblem> found = shellProblems();
    if (found.empty()) {
        ShellDoctor::shared().record(why, {}, QString(), true);
        return;
    }
    reposition();
    std::vector<ShellProblem> after = shellProblems();
    QString action = QStringLiteral("re-place");
    if (!after.empty()) {
        m_panel->reassert();
        if (m_shellHidden)
            m_panel->orderOut();
        else
            m_panel->orderFront();
        after = shellProblems();
        action = QStringLiteral("re-placed, re-ordered");
    }
    ShellDoctor::shared().record(why, found, action, after.empty());
    updateHit(pointerLocation());
}

std::optional<QRectF> NotchController::panelRect() const
{
    const std::optional<QRectF> frame = screenFrame();
    if (!frame)
        return std::nullopt;
    const double nH = m_state->notchSize().height();
    const QSizeF current = PanelRects::openSize(m_motion->short_().x, m_motion->wide().x, nH);
    const QSizeF target =
        PanelRects::openSize(m_motion->short_().target, m_motion->wide().target, nH);
    const double tall = std::max(m_motion->tall().x, m_motion->tall().target);
    const QSizeF size = PanelRects::panelSize(current, target, tall, Porcelain::on());
    return QRectF(frame->center().x() - size.width() / 2, frame->top(), size.width(),
                  size.height());
}

std::optional<QRectF> NotchController::liveShapeRect() const
{
    const std::optional<QRectF> frame = screenFrame();
    if (!frame)
        return std::nullopt;
    const double nH = m_state->notchSize().height();
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(), false);
    double w = g.width;
    double h = g.height;
    double left = 320 - w / 2 + g.offsetX;
    if (Porcelain::on()) {
        const double k = std::clamp((h - nH) / 14, 0.0, 1.0);
        const double scale = 1 - 0.15 * Math::smoothstep(k);
        const double centre = left + w / 2;
        w *= scale;
        h *= scale;
        left = centre - w / 2;
    }
    const bool full = m_state->expanded() || m_forcePeeking || m_holdPeeking ||
                      (m_rail && m_rail->active) || m_gestureBusy || alertTakesClicks();
    return PanelRects::liveShapeHit(frame->center().x(), frame->top(), left, w, h, nH, full);
}

QRect NotchController::wantedCover()
{
    const QRect whole = kNotchFrame.toAlignedRect();
    // open, opening or closing: the whole panel until the closing has ended
    if (m_state->expanded() || m_motion->ph().x > 1e-3 || m_motion->ph().target > 0 ||
        (m_rail && m_rail->active) || m_gestureBusy)
        return whole;
    using Key = NotchMotion::Key;
    // the closed outline for what it shows (wings, a pill's band, the
    // volume) and how it answers the pointer (swell, droplet), each at its
    // springs' overshoot
    if (!m_reach)
        m_reach = std::make_unique<NotchMotion>();
    const auto shows = [](const NotchMotion::Axis& a) {
        return std::max(a.x, a.target) > 1e-3 ? 1.2 : 0.0;
    };
    m_reach->jump(Key::a, shows(m_motion->a()));
    m_reach->jump(Key::pk, shows(m_motion->pk()));
    m_reach->jump(Key::vol, shows(m_motion->vol()));
    m_reach->jump(Key::pkText, std::max(m_motion->pkText().x, m_motion->pkText().target));
    m_reach->jump(Key::swell, shows(m_motion->swell()));
    m_reach->jump(Key::bulge, shows(m_motion->bulge()));
    const QSizeF notch = m_state->notchSize();
    const bool hasNotch = m_state->hasPhysicalNotch();
    const ShellGeometry most = ShellGeometry::compute(*m_reach, notch, hasNotch, false);
    const ShellGeometry now = ShellGeometry::compute(*m_motion, notch, hasNotch, false);
    QRectF r = LiquidNotch{most}.path(kNotchFrame).boundingRect();
    // and the jelly's stretch, a few percent either side
    r = QRectF(r.center().x() - r.width() * 0.53, r.top(), r.width() * 1.06, r.height() * 1.04);
    r |= hangingScale(now).map(LiquidNotch{now}.path(kNotchFrame)).boundingRect();
    if (const std::optional<QRectF> tab = m_root->veilLip()->tabRect())
        r |= *tab;
    if (const QPainterPath drain = m_root->drain()->covered(); !drain.isEmpty())
        r |= drain.boundingRect();
    const std::optional<QRectF> frame = screenFrame();
    if (const std::optional<QRectF> live = liveShapeRect(); live && frame)
        r |= live->translated(-(frame->center().x() - 320), -frame->top());
    // the hit margin beside and below the outline, and the lean's 4 pt aside
    return r.adjusted(-10, 0, 10, 6).toAlignedRect() & whole;
}

void NotchController::updateCover()
{
    if (!m_panel->coversLiveOnly())
        return;
    const QRect now = m_panel->cover();
    const QRect next = PanelRects::nextCover(now, wantedCover(), !m_motion->active());
    if (next == now)
        return;
    m_panel->setCover(next);
    Log::line("[hit]",
              Format::str("window %d,%d %dx%d", next.x(), next.y(), next.width(), next.height()));
}

void NotchController::updateHit(const QPointF& global)
{
    updateCover();
    const std::optional<QRectF> live = liveShapeRect();
    // the input shape is the live rectangle in the window's own coordinates
    const QPointF origin = m_panel->geometry().topLeft();
    m_panel->setLiveShape(live ? QRegion(live->translated(-origin).toAlignedRect()) : QRegion());
    placeDropCatch(live);
    const bool takes = live && live->contains(global);
    if (takes == m_takesMouse)
        return;
    m_takesMouse = takes;
    Log::line("[hit]", Format::str("ignoresMouseEvents=%s at (%.0f, %.0f)", boolText(!takes),
                                   global.x(), global.y()));
}

std::optional<HoverGeometry> NotchController::geometry() const
{
    const std::optional<QRectF> frame = screenFrame();
    const std::optional<QRectF> panel = panelRect();
    if (!frame || !panel)
        return std::nullopt;
    const double top = frame->top();
    const double nH = m_state->notchSize().height();
    const ShellGeometry rest =
        ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(), true);
    HoverGeometry g = HoverGeometry::tuned();
    g.top = top;
    g.notch = QRectF(frame->center().x() - rest.width / 2, top, rest.width, rest.height);
    g.panel = *panel;
    g.open = m_state->expanded();
    g.pinned = pinned() || m_forcePinned;
    const double visibleTop = m_screen ? m_screen->availableGeometry().top() : top;
    g.menuBarH = std::max(nH, visibleTop - top);
    g.gestureBusy = m_gestureBusy || (m_gestureEndedAt && now() - *m_gestureEndedAt < 0.25);
    g.menuTracking = m_visibility->menuTracking();
    if (alertTakesClicks())
        g.alertFloor = top + nH + 6;
    return g;
}

void NotchController::updateVisibleShape()
{
    if (m_panel->compositing())
        return;
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(), false);
    const QPainterPath outline = hangingScale(g).map(LiquidNotch{g}.path(kNotchFrame));
    QRegion shape(outline.toFillPolygon().toPolygon(), Qt::WindingFill);
    // the veil's tab hangs below the outline and must be seen too
    if (const std::optional<QRectF> tab = m_root->veilLip()->tabRect())
        shape += tab->toAlignedRect();
    if (const QPainterPath drain = m_root->drain()->covered(); !drain.isEmpty())
        shape += QRegion(drain.toFillPolygon().toPolygon(), Qt::WindingFill);
    m_panel->setVisibleShape(shape);
}
