#include "shell/NotchController.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Env.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Math.h"
#include "cards/FullscreenScan.h"
#include "cards/ShortRules.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "media/NowPlaying.h"
#include "media/SystemVolume.h"
#include "platform/PointerWatch.h"
#include "platform/SessionEvents.h"
#include "privacy/Battery.h"
#include "settings/ModeRules.h"
#include "shelf/Shelf.h"
#include "shell/ActivityRules.h"
#include "shell/DemoDrivers.h"
#include "shell/Displays.h"
#include "shell/GestureBridge.h"
#include "shell/HoverCommit.h"
#include "shell/LiquidNotch.h"
#include "shell/LockPresence.h"
#include "shell/MT.h"
#include "shell/NotchMotion.h"
#include "shell/NotchRootView.h"
#include "shell/NotchState.h"
#include "shell/PanelPlacement.h"
#include "shell/PanelRects.h"
#include "shell/PointerField.h"
#include "shell/Porcelain.h"
#include "shell/RailDriver.h"
#include "shell/ShellGeometry.h"
#include "shell/ShellView.h"
#include "shell/gestures/GestureHub.h"
#include "shell/gestures/GestureLook.h"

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

// Watches the application's own menus: shown means tracking.
class MenuWatch final : public QObject
{
public:
    MenuWatch(std::function<void(bool)> onTracking, QObject* parent)
        : QObject(parent)
        , m_onTracking(std::move(onTracking))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
            qobject_cast<QMenu*>(watched))
            m_onTracking(event->type() == QEvent::Show);
        return false;
    }

private:
    std::function<void(bool)> m_onTracking;
};

const char* boolText(bool b)
{
    return b ? "true" : "false";
}

} // namespace

NotchServices NotchServices::system()
{
    NotchServices s;
    s.pointer = PointerWatch::createSystem();
    s.session = &SessionEvents::shared();
    s.lock = &LockPresence::shared();
    return s;
}

NotchController::NotchController()
    : NotchController(NotchServices::system())
{}

NotchController::NotchController(NotchServices services)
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
    , m_pointerWatch(std::move(services.pointer))
    , m_windows(services.windows ? services.windows : &FullscreenScan::source())
    , m_queue(services.queue ? services.queue : &WorkQueue::main())
    , m_clock(std::move(services.clock))
    , m_session(services.session)
    , m_lock(services.lock)
{
    if (m_clock)
        m_motion->clock = m_clock;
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
            self->updateHit(self->pointerLocation());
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

    QPointer<NotchController> weak(this);
    m_battery->onCharge = [weak] {
        if (weak)
            weak->chargeMoment();
    };
    m_battery->onLow = [weak](int) {
        if (weak)
            weak->lowBattery();
    };
    connect(m_nowPlaying, &NowPlaying::isPlayingChanged, this,
            [this] { setPlaying(m_nowPlaying->isPlaying()); });
    connect(m_nowPlaying, &NowPlaying::trackKeyChanged, this,
            [this] { trackChanged(m_nowPlaying->trackKey()); });
    watchPointer();
    observeVisibility();
    observeMenuTracking();
    updateActivity();
    warmUp();
    developerLaunch();
    updateHit(pointerLocation());
}

void NotchController::developerLaunch()
{
    if (m_openAfter) {
        QTimer::singleShot(int(std::max(0.0, *m_openAfter) * 1000), this, &NotchController::openAfterStep);
        return;
    }
    if (!pinned())
        return;
    const DemoDrivers::Switches& demo = DemoDrivers::switches();
    if (demo.shelf)
        selectTab(NotchState::Tab::shelf, false);
    if (!m_state->expanded())
        setExpanded(true, 0, 0, 0, std::nullopt, NotchMotion::Order::drip, 0, true, true);
    if (demo.tall)
        m_motion->retarget(NotchMotion::Key::tall, 1, MT::reduceMotion() ? MT::calm : MT::tallSpring);
}

void NotchController::openAfterStep()
{
    if (m_state->expanded())
        return;
    const std::optional<double> approach = DemoDrivers::switches().approach;
    const double side = approach && *approach < 0 ? -1 : approach && *approach > 0 ? 1 : 0;
    if (side != 0) {
        setExpanded(true, 0.3, 0, side, 600, NotchMotion::Order::stretch, 0, true, true);
    } else {
        const bool stretch = env().value(QStringLiteral("BRISEL_DEMO_MORPH")) == QLatin1String("stretch");
        setExpanded(true, 0.3, 0, 0, std::nullopt,
                    stretch ? NotchMotion::Order::stretch : NotchMotion::Order::drip, 0, true, true);
    }
    if (!m_closeAfter)
        return;
    QTimer::singleShot(int(std::max(0.0, *m_closeAfter) * 1000), this, [this] {
        if (m_state->expanded())
            setExpanded(false, 0, 0, 0, std::nullopt, NotchMotion::Order::drip, 0, true, false);
    });
}

void NotchController::watchPointer()
{
    if (!m_pointerWatch)
        return;
    Log::line("[hover]", QStringLiteral("pointer watch: ") + m_pointerWatch->backend());
    connect(m_pointerWatch.get(), &PointerWatch::changed, this,
            [this](PointerWatch::Change change, const QPointF& global, double dy) {
                PointerEvent e;
                e.kind = change == PointerWatch::Change::leftDown ? PointerEvent::Kind::leftDown
                         : change == PointerWatch::Change::leftUp ? PointerEvent::Kind::leftUp
                         : m_leftHeld                             ? PointerEvent::Kind::leftDragged
                                                                  : PointerEvent::Kind::moved;
                e.global = global;
                e.time = now();
                feedPointer(e, dy);
            });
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
    updateHit(pointerLocation());
}

// ---- geometry and hit region ----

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

void NotchController::updateHit(const QPointF& global)
{
    const std::optional<QRectF> live = liveShapeRect();
    // the input shape is the live rectangle in the window's own coordinates
    const QPointF origin = m_panel->geometry().topLeft();
    m_panel->setLiveShape(live ? QRegion(live->translated(-origin).toAlignedRect()) : QRegion());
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
    g.pinned = const_cast<NotchController*>(this)->pinned() || m_forcePinned;
    const double visibleTop = m_screen ? m_screen->availableGeometry().top() : top;
    g.menuBarH = std::max(nH, visibleTop - top);
    g.gestureBusy = m_gestureBusy || (m_gestureEndedAt && now() - *m_gestureEndedAt < 0.25);
    g.menuTracking = m_menuTracking;
    if (alertTakesClicks())
        g.alertFloor = top + nH + 6;
    return g;
}

void NotchController::setFullscreen(bool fullscreen)
{
    if (m_fullscreen == fullscreen)
        return;
    m_fullscreen = fullscreen;
    Log::line("[visibility]", QStringLiteral("fullscreen=") + boolText(fullscreen));
    updateActivity();
    reofferHost();
}

bool NotchController::fullscreenCovers() const
{
    const std::optional<QRectF> frame = screenFrame();
    if (!frame)
        return false;
    return FullscreenScan::covers(m_windows->windows(), *frame, m_windows->frontPID(),
                                  WindowList::panelLayer);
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

bool NotchController::alertTakesClicks() const
{
    // the band takes clicks while it is out; its own rule comes with the band
    return m_alertOut;
}

bool NotchController::alertCanShow() const
{
    return !m_state->expanded() && !m_volumeShowing && !m_shellHidden &&
           !(m_rail && m_rail->active);
}

// ---- GestureRouter ----

void NotchController::handle(const PointerEvent& event, bool)
{
    // the global watch sees every move; the panel's own view only stands in
    // when the watch cannot
    if (m_pointerWatch && m_pointerWatch->backend() != QStringLiteral("unavailable")) {
        updateHit(event.global);
        return;
    }
    feedPointer(event, 0);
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

void NotchController::routeMouse(const QMouseEvent& event, const QPointF&)
{
    // without a global watch of the buttons, the panel's own presses feed the hover
    if (m_pointerWatch && m_pointerWatch->backend() == QStringLiteral("xinput2"))
        return;
    PointerEvent e;
    e.global = event.globalPosition();
    e.time = now();
    if (event.type() == QEvent::MouseButtonPress)
        e.kind = PointerEvent::Kind::leftDown;
    else if (event.type() == QEvent::MouseButtonRelease)
        e.kind = PointerEvent::Kind::leftUp;
    else
        return;
    feedPointer(e, 0);
}

// ---- the desktop ----

double NotchController::now() const
{
    return m_clock ? m_clock() : Clock::now();
}

double NotchController::slowmo() const
{
    return MT::slowmo();
}

QPointF NotchController::pointerLocation() const
{
    if (m_pointerWatch && m_pointerWatch->backend() != QStringLiteral("unavailable"))
        return m_pointerWatch->position();
    return QCursor::pos();
}

int NotchController::pressedButtons() const
{
    return m_pointerWatch ? m_pointerWatch->pressedButtons() : 0;
}

void NotchController::afterRest(std::function<void()> step)
{
    if (m_motion->active())
        m_motion->onSettle.push_back(std::move(step));
    else
        step();
}

// ---- hover commit ----

void NotchController::feedPointer(const PointerEvent& event, double dy)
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
    if (!m_state->expanded() && !m_state->warm() && reach < 140)
        warmUp();
    // far from a resting notch nothing can happen; the intent still sees the
    // sample that takes it far away
    const bool far = reach > 320 && !g->open;
    if (far && !inFlight() && m_intent.charge < 1e-4 && m_intent.lastP.y() - g->top > 320)
        return;
    const bool down = event.kind == PointerEvent::Kind::leftDown && m_takesMouse;
    const bool moving =
        event.kind == PointerEvent::Kind::moved || event.kind == PointerEvent::Kind::leftDragged;
    const PointerSample sample{
        event.global.x(), event.global.y(), event.time, moving ? dy : 0, m_leftHeld, false, down};
    apply(m_intent.feed(sample, event.time, *g), *g);
}

void NotchController::resetCharge()
{
    m_intent.charge = 0;
    m_intent.movingGain = 0;
    m_intent.restGain = 0;
    m_intent.slowSince.reset();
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
        const bool catchFiles =
            OmbryModes::current() == OmbryMode::full &&
            Defaults::standard().boolValue(QStringLiteral("shelf.catchDrags")).value_or(true);
        if (!catchFiles) {
            if (d.open == OpenKind::drag) {
                d.open.reset();
                d.speed = 0;
                d.atX = 0;
                d.approach = {};
            }
            if (d.fileK > 0 || d.dropletX || d.inhale > 0)
                clearFile();
        }
        if (!expanded && m_fullscreen && DisplayPrefs::fullscreen() == FO::hidden) {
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
                setFullscreen(fullscreenCovers());
            if ((kind == OpenKind::dwell || kind == OpenKind::push) && pressedButtons() != 0) {
                resetCharge();
                Log::line("[hover]",
                          QStringLiteral("open refused: a mouse button is held (") + name + u')');
                refused = true;
            }
        }
        if (!refused && m_fullscreen &&
            !HoverCommit::fullscreenAllows(DisplayPrefs::fullscreen(), kind)) {
            resetCharge();
            Log::line("[hover]", QStringLiteral("open refused over full screen (") + name + u')');
            refused = true;
        }
        if (!refused && kind != OpenKind::drag && menuShowing()) {
            resetCharge();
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
                    setExpanded(true, 0.6, d.atX - midX, 0, std::nullopt, NotchMotion::Order::drip,
                                0, true, true);
                MT::haptic(Haptics::Pattern::alignment);
            } else {
                const double side = HoverCommit::side(d.approach);
                const double throwX = HoverCommit::throwX(d.speed);
                const NotchMotion::Order order = HoverCommit::order(kind, d.approach);
                if (!m_state->expanded())
                    setExpanded(true, throwX, d.atX - midX, side, d.speed, order, 0, true, false);
                if (kind != OpenKind::click)
                    m_hoverOpenAt = now();
            }
        }
    }

    // 9. the close
    if (!d.stay) {
        Log::line("[hover]", Format::str("let go, exit=%.0fpt/s", d.exitSpeed));
        if (m_state->expanded())
            setExpanded(false, HoverCommit::throwX(d.exitSpeed), 0, 0, std::nullopt,
                        NotchMotion::Order::drip, d.exitVX, true, false);
    }

    const bool open = m_state->expanded();
    // 10. swell
    const double h = open ? 0 : std::max({d.fileK, 0.6 * d.inhale, d.hint * (reduce ? 0.3 : 1.0)});
    if (!m_forcePeeking && !m_holdPeeking && !m_state->holdRingStart()) {
        if (std::abs(h - m_sentHint) > 0.004 || (h == 0 && m_sentHint != 0)) {
            m_sentHint = h;
            m_motion->retarget(NotchMotion::Key::swell, h, spring(MT::swell));
        }
    }
    // 11. lean
    const double p = std::clamp(d.proximity, 0.0, 1.0);
    const double l = !open && !reduce ? d.lean * 4 * (1 - std::pow(1 - p, 3)) : 0;
    if (std::abs(l - m_sentLean) > 0.05 || (l == 0 && m_sentLean != 0)) {
        m_sentLean = l;
        m_motion->retarget(NotchMotion::Key::lean, l,
                           spring(l == 0 ? MT::swellRelease : MT::swell));
    }
    // 12. mouth
    const double m = std::max(m_state->dropTargeted() ? 1.0 : 0.0, d.inhale);
    if (std::abs(m - m_sentMouth) > 0.004 || (m == 0 && m_sentMouth != 0)) {
        m_sentMouth = m;
        m_motion->retarget(NotchMotion::Key::mouth, m, spring(MT::stretch));
    }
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
        if (std::abs(t - m_sentTether) > 0.1 || (t == 0 && m_sentTether != 0)) {
            m_sentTether = t;
            m_motion->retarget(NotchMotion::Key::stretch, t, spring(MT::stretch));
        }
    }
    // 16. droplet
    double b = 0;
    if (d.dropletX) {
        m_motion->set(NotchMotion::Key::bulgeX, *d.dropletX - midX, 0);
        b = d.droplet;
    }
    if (std::abs(b - m_sentBulge) > 0.004 || (b == 0 && m_sentBulge != 0)) {
        m_sentBulge = b;
        m_motion->retarget(NotchMotion::Key::bulge, b, spring(MT::stretch));
    }
    // 17. wake
    wakeAfter(d.wake);
}

void NotchController::wakeAfter(std::optional<double> wake)
{
    m_wakeWork.cancel();
    if (!wake)
        return;
    QPointer<NotchController> self(this);
    m_wakeWork = m_queue->after(std::max(*wake - now(), 0.0), [self] {
        if (!self)
            return;
        const std::optional<HoverGeometry> g = self->geometry();
        if (!g)
            return;
        self->apply(self->m_intent.feed(std::nullopt, self->now(), *g), *g);
    });
}

void NotchController::warmUp()
{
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
    QPointer<NotchController> self(this);
    afterRest([self] {
        if (self)
            self->sleepContent();
    });
    m_coolWork.cancel();
    // a fixed delay: slow motion does not stretch it
    m_coolWork = m_queue->after(20, [self] {
        if (!self || self->m_state->expanded() || !self->m_state->warm())
            return;
        const std::optional<HoverGeometry> g = self->geometry();
        if (g && g->notch.adjusted(-140, -140, 140, 140).contains(self->pointerLocation())) {
            self->coolDown();
            return;
        }
        self->m_state->setWarm(false);
        Log::line("[warm]", QStringLiteral("content unmounted"));
    });
}

void NotchController::withdrawHoverOpen()
{
    if (m_state->expanded()) {
        m_hoverOpenAt.reset();
        setExpanded(false, 0, 0, 0, std::nullopt, NotchMotion::Order::drip, 0, true, false);
    }
    m_intent.latched = true;
    resetCharge();
    Log::line("[gesture]",
              QStringLiteral("fresh hover open withdrawn: the closed notch adopts the gesture"));
}

// ---- open, close and pin ----

void NotchController::setExpanded(bool expanded, double throwX, double entryOffset, double side,
                                  std::optional<double> speed, NotchMotion::Order order,
                                  double exitVX, bool drive, bool deck)
{
    if (m_state->expanded() == expanded)
        return;
    const double t0 = Clock::now();
    m_state->setExpanded(expanded);
    if (m_nowPlaying->panelOpen != expanded) {
        m_nowPlaying->panelOpen = expanded;
        m_nowPlaying->updatePolling();
    }
    double t1 = t0;
    QPointer<NotchController> self(this);
    if (expanded) {
        // the deck chooses its card here once the deck exists
        warmUp();
        t1 = Clock::now();
        if (m_alertOut)
            TovoPills::shared().stepBack();
        if (m_peekWork.pending() || m_motion->pk().target > 0 || m_forcePeeking || m_holdPeeking) {
            m_forcePeeking = false;
            m_holdPeeking = false;
            endPeek();
        }
        setShort(drive && !deck ? m_state->moment() : std::nullopt);
        if (drive)
            m_motion->open(throwX, entryOffset, side, speed, order);
    } else {
        coolDown();
        t1 = Clock::now();
        if (drive) {
            const double exitSide = exitVX > 150 ? 1 : exitVX < -150 ? -1 : 0;
            m_motion->close(throwX, exitSide, std::nullopt);
        }
        m_sentTether = 0;
        if (m_shelf->items().empty() && m_state->tab() == NotchState::Tab::shelf) {
            afterRest([self] {
                if (self && !self->m_state->expanded() && self->m_shelf->items().empty())
                    self->selectTab(NotchState::Tab::home, false);
            });
        }
        m_pointer->hoverCard(std::nullopt, {}, {});
        if (!m_pointer->locked())
            m_pointer->hoverPanel(std::nullopt, {});
        m_prearmedFrom.reset();
        m_hoverOpenAt.reset();
        afterRest([self] {
            if (self)
                self->reofferHost();
        });
    }
    updateHit(pointerLocation());
    Log::line("[hover]",
              Format::str("%s x=%.2f entry=%+.0f side=%+.0f%s", expanded ? "OPEN" : "CLOSE", throwX,
                          entryOffset, m_motion->side(), drive ? "" : " (rail)"));
    if (Env::isSet("BRISEL_BENCH"))
        Log::print(Format::str("[bench] setExpanded(%s): state %.1f ms, total %.1f ms",
                               expanded ? "open" : "close", (t1 - t0) * 1000,
                               (Clock::now() - t0) * 1000));
}

void NotchController::pinOpen(const QString& reason)
{
    m_holdWork.cancel();
    cancelTalk(QStringLiteral("pinned (") + reason + u')');
    m_forcePinned = true;
    if (!m_state->expanded())
        setExpanded(true, 0.7, 0, 0, std::nullopt, NotchMotion::Order::drip, 0, true, false);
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

bool NotchController::pinned()
{
    if (!m_pinned) {
        const auto set = [](const char* name) { return Env::isSet(name); };
        m_pinned = Env::equals("BRISEL_OPEN", QStringLiteral("1")) || set("BRISEL_OPEN_AFTER") ||
                   set("BRISEL_DEMO_SHELF") || set("BRISEL_TALL") || set("BRISEL_DEMO_PRESSURE") ||
                   set("BRISEL_DEMO_RAIL") || set("BRISEL_BENCH");
    }
    return *m_pinned;
}

void NotchController::gulpWhenSettled()
{
    QPointer<NotchController> self(this);
    const auto gulp = [self] {
        if (!self || self->m_state->expanded() || (self->m_rail && self->m_rail->active))
            return;
        self->m_motion->kick(NotchMotion::Key::wobble, -3.7 * kTau / MT::wobble.response,
                             MT::wobble);
        MT::haptic(Haptics::Pattern::generic);
        Log::line("[rail]", QStringLiteral("gulp"));
    };
    if (m_motion->ph().target == 0 && m_motion->ph().x >= 0.02) {
        m_motion->onPhLand = gulp;
        return;
    }
    m_motion->onPhLand = nullptr;
    gulp();
}

bool NotchController::inFlight() const
{
    return m_dropFX->draggingURL.has_value() || m_prearmedFrom.has_value() ||
           m_state->dropTargeted() || m_sentHint != 0 || m_sentLean != 0 || m_sentMouth != 0 ||
           m_sentBulge != 0 || m_wakeWork.pending() || m_hoverOpenAt.has_value() ||
           m_mouseDownAt.has_value() || m_mouseOnShape || m_holdWork.pending() ||
           m_talkWork.pending() || m_gestureBusy || (m_rail && m_rail->active) || m_forcePinned ||
           m_forcePeeking || m_holdPeeking || m_state->holdRingStart().has_value() ||
           m_menuTracking || m_takesMouse;
}

bool NotchController::welcomeAllowed()
{
    return !m_shellHidden && m_screen && !pinned() && !m_forcePinned && !m_state->expanded() &&
           !(m_rail && m_rail->active) && !m_gestureBusy && !m_mouseOnShape &&
           pressedButtons() == 0 && !fullscreenCovers();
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

void NotchController::cancelTalk(const std::optional<QString>& reason)
{
    if (reason && m_talkWork.pending())
        Log::line("[talk]", QStringLiteral("cancelled: ") + *reason);
    m_talkWork.cancel();
}

void NotchController::selectTab(NotchState::Tab tab, bool)
{
    m_state->setTab(tab);
}

// ---- visibility ----

bool NotchController::forceVisible()
{
    static const bool value = Env::equals("BRISEL_FORCE_VISIBLE", QStringLiteral("1"));
    return value;
}

void NotchController::observeVisibility()
{
    if (m_observingVisibility)
        return;
    m_observingVisibility = true;
    if (m_session) {
        connect(m_session, &SessionEvents::aboutToSleep, this, [this] {
            m_machineAsleep = true;
            updateVisibility();
        });
        connect(m_session, &SessionEvents::woke, this, [this] {
            m_machineAsleep = false;
            updateVisibility();
        });
        connect(m_session, &SessionEvents::screensSlept, this, [this] {
            m_screensAsleep = true;
            updateVisibility();
        });
        connect(m_session, &SessionEvents::screensWoke, this, [this] {
            m_screensAsleep = false;
            updateVisibility();
        });
    }
    if (m_lock) {
        connect(m_lock, &LockPresence::lockedChanged, this, [this] {
            m_sessionActive = !m_lock->locked();
            updateVisibility();
        });
    }
    // a window came forward or changed its state: the desktop may have gone
    // full screen, and a window manager may settle it a moment later
    connect(m_windows, &WindowList::changed, this, [this] {
        setFullscreen(fullscreenCovers());
        updateVisibility();
        QPointer<NotchController> self(this);
        m_spaceRecheck = m_queue->after(0.6, [self] {
            if (!self)
                return;
            self->setFullscreen(self->fullscreenCovers());
            self->updateVisibility();
        });
    });
    updateVisibility();
}

void NotchController::updateVisibility()
{
    const bool onScreen = !m_shellHidden && m_panel->isVisible();
    const bool visible = forceVisible() || (onScreen && !m_machineAsleep && !m_screensAsleep &&
                                            m_sessionActive && !m_fullscreen);
    m_conductor->setVisible(visible);
}

void NotchController::observeMenuTracking()
{
    if (!qApp || findChild<MenuWatch*>())
        return;
    auto* watch = new MenuWatch([this](bool tracking) { setMenuTracking(tracking); }, this);
    qApp->installEventFilter(watch);
}

void NotchController::setMenuTracking(bool tracking)
{
    if (m_menuTracking == tracking)
        return;
    m_menuTracking = tracking;
    Log::line("[hover]", QStringLiteral("menu tracking ") + (tracking ? "began" : "ended"));
    if (tracking) {
        // a press in progress ends here once presses are handled
        return;
    }
    if (const std::optional<HoverGeometry> g = geometry())
        apply(m_intent.feed(std::nullopt, now(), *g), *g);
}

bool NotchController::menuShowing() const
{
    return m_windows->menuShowing();
}

// ---- closed-notch activity ----

std::optional<ShortMoment> NotchController::liveMoment() const
{
    if (!Porcelain::noir() || !liveSource)
        return std::nullopt;
    return liveSource();
}

void NotchController::updateActivity()
{
    const bool quiet =
        m_fullscreen && DisplayPrefs::fullscreen() == DisplayPrefs::FullscreenOpen::hidden;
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
    QPointer<NotchController> self(this);
    m_activityGrace = m_queue->after(3 * slowmo(), [self] {
        if (!self)
            return;
        self->m_musicWings = false;
        self->updateActivity();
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
    if (m_state->expanded() || m_sentHint >= 0.02 || m_power || m_volumeShowing || m_forcePeeking ||
        m_holdPeeking || (m_rail && m_rail->active) || m_alertOut)
        return false;
    if (Defaults::standard().boolValue(QStringLiteral("peekOnTrackChange")) == false)
        return false;
    const double t = now();
    if (t - m_lastPeek < 8 * slowmo() || fullscreenCovers())
        return false;
    m_lastPeek = t;
    m_peekWork.cancel();
    TovoPills::shared().band.setHasLast(false);
    sizePeek();
    m_motion->retarget(NotchMotion::Key::pk, 1, MT::reduceMotion() ? MT::calm : MT::peekIn);
    QPointer<NotchController> self(this);
    m_peekWork = m_queue->after(2.4 * slowmo(), [self] {
        if (self)
            self->endPeek();
    });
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
        m_motion->retarget(NotchMotion::Key::pkText, w, MT::reduceMotion() ? MT::calm : MT::peekIn);
}

void NotchController::endPeek()
{
    m_peekWork.cancel();
    m_motion->retarget(NotchMotion::Key::pk, 0, MT::reduceMotion() ? MT::calm : MT::peekOut);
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
    m_intent.latched = true;
    resetCharge();
    m_sentHint = 0;
    updateActivity();
    reofferHost();
}

void NotchController::setShort(std::optional<ShortMoment> moment)
{
    m_state->setShortCard(moment);
    const double target = moment ? 1 : 0;
    const bool up = m_motion->ph().x > 0.02;
    if (up)
        m_motion->retarget(NotchMotion::Key::short_, target,
                           MT::reduceMotion() ? MT::calm : MT::Short::grow);
    else
        m_motion->jump(NotchMotion::Key::short_, target);
    syncWide(up);
}

void NotchController::momentChanged()
{
    if (!m_state->expanded())
        return;
    const std::optional<ShortMoment> next = m_state->shortCard() ? m_state->moment() : std::nullopt;
    if (next == m_state->shortCard())
        syncWide(true);
    else
        setShort(next);
}

void NotchController::syncWide(bool animated)
{
    // The deck's ear words arrive with the deck; until then the open panel
    // never needs to be wider for them.
    const double target = 0;
    if (target == m_motion->wide().target)
        return;
    if (animated)
        m_motion->retarget(NotchMotion::Key::wide, target,
                           MT::reduceMotion() ? MT::calm : MT::Short::grow);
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

// ---- power moments ----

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
    QPointer<NotchController> self(this);
    m_powerWork = m_queue->after(hold * slowmo(), [self] {
        if (!self)
            return;
        self->m_power.reset();
        self->m_conductor->setCharging(false);
        self->updateActivity();
        self->reofferHost();
    });
}

void NotchController::chargeMoment()
{
    if (m_state->expanded() || fullscreenCovers())
        return;
    runPower(NotchState::Activity::charging, 1.9);
    m_motion->kick(NotchMotion::Key::wobble, kTau / MT::wobble.response, MT::wobble);
    MT::haptic(Haptics::Pattern::levelChange);
}

void NotchController::lowBattery()
{
    if (m_state->expanded() || fullscreenCovers() || m_power == NotchState::Activity::charging)
        return;
    runPower(NotchState::Activity::alert, 1.6);
}
