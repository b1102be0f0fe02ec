#include "shell/NotchController.h"

#include "base/Format.h"
#include "base/Log.h"
#include "light/AmbientConductor.h"
#include "light/Ambience.h"
#include "media/NowPlaying.h"
#include "media/SystemVolume.h"
#include "privacy/Battery.h"
#include "shelf/Shelf.h"
#include "shell/Displays.h"
#include "shell/GestureBridge.h"
#include "shell/LiquidNotch.h"
#include "shell/NotchMotion.h"
#include "shell/NotchRootView.h"
#include "shell/NotchState.h"
#include "shell/PanelPlacement.h"
#include "shell/PointerField.h"
#include "shell/Porcelain.h"
#include "shell/RailDriver.h"
#include "shell/ShellGeometry.h"
#include "shell/ShellView.h"
#include "shell/gestures/GestureHub.h"
#include "shell/gestures/GestureLook.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QScreen>

NotchController::NotchController()
    : m_state(new NotchState(this))
    , m_nowPlaying(new NowPlaying(this))
    , m_shelf(nullptr)
    , m_motion(new NotchMotion(this))
    , m_pointer(new PointerField(this))
    , m_dropFX(nullptr)
    , m_ambience(new Ambience(this))
    , m_conductor(new AmbientConductor(this))
    , m_battery(new Battery(this))
    , m_bridge(new GestureBridge(this))
    , m_look(new GestureLook(this))
    , m_systemVolume(new SystemVolume(this))
    , m_scene(new QGraphicsScene(kNotchFrame, this))
{
    m_openAfter = envNumber(QStringLiteral("BRISEL_OPEN_AFTER"));
    m_closeAfter = envNumber(QStringLiteral("BRISEL_CLOSE_AFTER"));
    m_demoFileField = envNumber(QStringLiteral("BRISEL_DEMO_FILEFIELD"));
    m_shelf = new Shelf(std::nullopt, this);
    m_dropFX = new DropFX(m_shelf, this);

    m_root = new NotchRootView({m_state, m_nowPlaying, m_shelf, m_motion, m_ambience, m_conductor,
                                m_battery, m_pointer, m_dropFX, m_bridge, m_look});
    m_scene->addItem(m_root);
    m_panel = std::make_unique<NotchPanel>(m_scene);

    for (QTimer* t : {&m_settleSoon, &m_settleLate})
        t->setSingleShot(true);
    m_settleSoon.setInterval(250);
    m_settleLate.setInterval(1500);
    connect(&m_settleSoon, &QTimer::timeout, this, [this] { reposition(); });
    connect(&m_settleLate, &QTimer::timeout, this, [this] {
        reposition();
        doctor(QStringLiteral("Display change"));
    });
}

NotchController::~NotchController()
{
    // the scene's items read the models: take the window down first
    m_panel.reset();
}

const QHash<QString, QString>& NotchController::env()
{
    static const QHash<QString, QString> values = [] {
        QHash<QString, QString> out;
        const QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString& key : e.keys())
            out.insert(key, e.value(key));
        return out;
    }();
    return values;
}

std::optional<double> NotchController::envNumber(const QString& name)
{
    const auto it = env().constFind(name);
    if (it == env().constEnd())
        return std::nullopt;
    bool ok = false;
    const double v = it->trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

void NotchController::start()
{
    reposition();
    if (!m_shellHidden)
        m_panel->orderFront();
    m_motion->start(m_panel->host());
    QPointer<NotchController> self(this);
    m_motion->onRest = [self] {
        if (self)
            self->updateHit(QCursor::pos());
    };
    NotchHostingView* host = m_panel->host();
    host->router = this;
    host->dispatch = [host](QEvent& e) { host->deliver(e); };
    TovoPills::shared().host = this;
    TovoPills::shared().hostReady();
    m_nowPlaying->motion = m_motion;
    m_nowPlaying->ambience = m_ambience;
    if (!m_nowPlaying->trackKey().isEmpty())
        m_ambience->ingest(m_nowPlaying->artwork(), m_nowPlaying->trackKey());
    const auto playback = [this] {
        m_conductor->setPlayback(m_nowPlaying->source().has_value(), m_nowPlaying->isPlaying());
    };
    connect(m_nowPlaying, &NowPlaying::isPlayingChanged, this, playback);
    connect(m_nowPlaying, &NowPlaying::sourceChanged, this, playback);
    m_dropFX->geometry = [this] {
        const ShellGeometry g = ShellGeometry::compute(*m_motion, m_state->notchSize(),
                                                       m_state->hasPhysicalNotch(), false);
        return DropFX::Geometry{m_state->notchSize(), g.offsetX};
    };
    m_dropFX->onLand = [this] { m_motion->impulseDrop(m_state->expanded()); };
    connect(m_motion, &NotchMotion::changed, this, &NotchController::updateVisibleShape);
    connect(m_state, &NotchState::notchSizeChanged, this, &NotchController::updateVisibleShape);
    updateVisibleShape();
    updateHit(QCursor::pos());
}

void NotchController::modeChanged()
{
    // the tabs, the talk and the simple card come with the open notch
}

GestureHub& NotchController::hub()
{
    if (!m_hub)
        m_hub = std::make_unique<GestureHub>(*m_motion, *m_look);
    return *m_hub;
}

RailDriver& NotchController::rail()
{
    if (!m_rail)
        m_rail = std::make_unique<RailDriver>(*m_motion);
    return *m_rail;
}

// ---- placement ----

std::optional<QRectF> NotchController::screenFrame() const
{
    if (!m_screen)
        return std::nullopt;
    return Displays::info(m_screen).frame;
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
    const Placement placement = PlacementPolicy::choose(Displays::snapshot(), DisplayPrefs::mode(),
                                                        pointer, DisplayPrefs::notchless());
    const auto* show = std::get_if<PlacementShow>(&placement);
    QScreen* target = show ? Displays::screen(show->screen.id) : nullptr;
    if (show && target) {
        const bool same = m_screen && Displays::id(m_screen) == show->screen.id;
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
    const ScreenInfo info = Displays::info(m_screen);
    PanelPlacement::Observed o;
    o.expected = PanelPlacement::panelFrame(info.frame);
    o.server = Displays::serverRect(m_panel->windowNumber());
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
    updateHit(QCursor::pos());
}

// ---- geometry and hit region ----

std::optional<QRectF> NotchController::liveShapeRect() const
{
    if (!m_screen)
        return std::nullopt;
    const double nH = m_state->notchSize().height();
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(), false);
    double w = g.width;
    double h = g.height;
    double left = 320 - w / 2 + g.offsetX;
    if (Porcelain::on()) {
        const double k = std::clamp((h - nH) / 14, 0.0, 1.0);
        const double scale = 1 - 0.15 * k * k * (3 - 2 * k);
        const double centre = left + w / 2;
        w *= scale;
        h *= scale;
        left = centre - w / 2;
    }
    const bool full = m_state->expanded() || (m_rail && m_rail->active) || m_gestureBusy;
    const double hitH = full ? h : std::min(nH, h);
    const double margin = full ? 6 : 0;
    // the panel's top edge is the screen's: the 6 pt above it are off the window
    return QRectF(left - 6, 0, w + 12, hitH + margin);
}

void NotchController::updateHit(const QPointF& global)
{
    const std::optional<QRectF> live = liveShapeRect();
    m_panel->setLiveShape(live ? QRegion(live->toAlignedRect()) : QRegion());
    const QPointF local = global - m_panel->geometry().topLeft();
    const bool takes = live && live->contains(local);
    if (takes == m_takesMouse)
        return;
    m_takesMouse = takes;
    Log::line("[hit]", Format::str("ignoresMouseEvents=%s at (%.0f, %.0f)", takes ? "false" : "true",
                                   global.x(), global.y()));
}

void NotchController::updateVisibleShape()
{
    if (m_panel->compositing())
        return;
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(), false);
    const QPainterPath outline = hangingScale(g).map(LiquidNotch{g}.path(kNotchFrame));
    m_panel->setVisibleShape(QRegion(outline.toFillPolygon().toPolygon(), Qt::WindingFill));
}

// ---- AlertHost ----

bool NotchController::alertCanShow() const
{
    return !m_state->expanded() && !m_volumeShowing && !m_shellHidden && !(m_rail && m_rail->active);
}

// ---- GestureRouter ----

void NotchController::handle(const PointerEvent& event, bool)
{
    updateHit(event.global);
}

Disposition NotchController::routeScroll(const QWheelEvent&, const QPointF&)
{
    return Disposition::pass;
}

Disposition NotchController::routePinch(const QNativeGestureEvent&, PinchKind, const QPointF&)
{
    return Disposition::pass;
}

Disposition NotchController::routePressure(const QEvent&)
{
    return Disposition::pass;
}

void NotchController::routeMouse(const QMouseEvent&, const QPointF&)
{
}
