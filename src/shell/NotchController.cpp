// The notch controller: construction, start and the wiring of its models, hooks
// and the desktop it watches; the launch demos until they move out.

#include "shell/NotchController.h"

#include "Desk/calendar/views/MeetingDrainView.h"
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
#include "media/views/VialLiquid.h"
#include "notch/GestureBridge.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "notch/ShellGeometry.h"
#include "pills/StageCenter.h"
#include "platform/TrackpadIntake.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/x11/DragWatch.h"
#include "platform/x11/PointerWatch.h"
#include "privacy/Battery.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilLip.h"
#include "settings/ModeRules.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"
#include "shell/ActivityRules.h"
#include "shell/DemoDrivers.h"
#include "shell/DemoLaunch.h"
#include "shell/Displays.h"
#include "shell/HoverCommit.h"
#include "shell/LockPresence.h"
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

NotchServices NotchServices::system()
{
    NotchServices s;
    s.pointer = PointerWatch::createSystem();
    // after the pointer: a press is then taken before the drag it starts
    s.drag = DragWatch::createSystem();
    s.session = &SessionEvents::shared();
    s.lock = &LockPresence::shared();
    s.stage = &StageCenter::shared();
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
    , m_scene(new QGraphicsScene(kNotchFrame, this))
    , m_pointerWatch(std::move(services.pointer))
    , m_dragWatch(std::move(services.drag))
    , m_windows(services.windows ? services.windows : &FullscreenScan::source())
    , m_queue(services.queue ? services.queue : &WorkQueue::main())
    , m_clock(std::move(services.clock))
    , m_session(services.session)
    , m_lock(services.lock)
    , m_stage(services.stage)
{
    // a few dozen items that move every frame: an index would be rebuilt at
    // each frame for hit tests a plain walk answers as fast
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    if (m_clock)
        m_motion->clock = m_clock;
    m_launch = std::make_unique<DemoLaunch>(*this, *m_queue);
    m_visibility = std::make_unique<PanelVisibility>(PanelVisibility::Sources{
        .session = m_session,
        .lock = m_lock,
        .windows = m_windows,
        .queue = m_queue,
        .frame = [this] { return screenFrame(); },
        .onScreen = [this] { return !m_shellHidden && m_panel->isVisible(); }});
    connect(m_visibility.get(), &PanelVisibility::visibleChanged, this,
            [this] { m_conductor->setVisible(m_visibility->visible()); });
    connect(m_visibility.get(), &PanelVisibility::fullscreenChanged, this, [this] {
        updateActivity();
        reofferHost();
    });
    connect(m_visibility.get(), &PanelVisibility::menuTrackingChanged, this, [this] {
        // a press in progress ends here once presses are handled
        if (m_visibility->menuTracking())
            return;
        if (const std::optional<HoverGeometry> g = geometry())
            apply(m_intent.feed(std::nullopt, now(), *g), *g);
    });
    // a demo shelf holds its files and never writes "shelf"
    if (const std::optional<int> demo = DemoDrivers::switches().shelf)
        m_shelf = new Shelf(DemoDrivers::makeDemoFiles(*demo), this);
    else
        m_shelf = new Shelf(std::nullopt, this);
    m_dropFX = new DropFX(m_shelf, *m_queue, this);

    m_root = new NotchRootView({.state = m_state,
                                .nowPlaying = m_nowPlaying,
                                .shelf = m_shelf,
                                .motion = m_motion,
                                .ambience = m_ambience,
                                .conductor = m_conductor,
                                .battery = m_battery,
                                .pointer = m_pointer,
                                .dropFX = m_dropFX,
                                .bridge = m_bridge,
                                .look = m_look,
                                .band = &TovoPills::shared().band},
                               nullptr, NotchRootView::Content::onMount);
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
    // the pill queue outlives the controller: it must not show on a gone host
    if (TovoPills::shared().host == this)
        TovoPills::shared().host = nullptr;
    // the scene's items read the models: take the window down first
    m_panel.reset();
}

void NotchController::start()
{
    reposition();
    if (!m_shellHidden)
        m_panel->orderFront();
    m_motion->start(m_panel->host());
    m_motion->onRest = guarded(this, [this] { updateHit(pointerLocation()); });
    NotchHostingView* host = m_panel->host();
    host->router = this;
    host->dispatch = [host](QEvent& e) { host->deliver(e); };
    host->dragEntered = [this](const QStringList& formats) { dragEntered(formats); };
    wireDropCatch();
    TovoPills::shared().host = this;
    TovoPills::shared().hostReady();
    wireHub();
    m_bridge->onRailBegan = guarded(this, &NotchController::beginRail);
    m_bridge->onRailMoved = guarded(this, [this](double dy) {
        if (!m_rail || !m_rail->active)
            return;
        m_rail->hRaw += dy;
        m_rail->apply();
    });
    m_bridge->onRailEnded = guarded(this, [this](double v) { endRail(v, std::nullopt); });
    m_bridge->onTab = guarded(this, [this](NotchState::Tab tab) { selectTab(tab, true); });
    m_bridge->onUnfurl = guarded(this, &NotchController::unfurl);
    m_bridge->onCards = guarded(this, &NotchController::showDeck);
    m_bridge->onStepAside = guarded(this, &NotchController::stepAside);
    m_nowPlaying->motion = m_motion;
    m_nowPlaying->ambience = m_ambience;
    if (!m_nowPlaying->trackKey().isEmpty())
        m_ambience->ingest(m_nowPlaying->artwork(), m_nowPlaying->trackKey());
    const auto playback = [this] {
        m_conductor->setPlayback(m_nowPlaying->source().has_value(), m_nowPlaying->isPlaying());
    };
    connect(m_nowPlaying, &NowPlaying::isPlayingChanged, this, playback);
    connect(m_nowPlaying, &NowPlaying::sourceChanged, this, playback);
    wireDrop();
    connect(m_motion, &NotchMotion::changed, this, &NotchController::updateVisibleShape);
    connect(m_motion, &NotchMotion::changed, this, &NotchController::updateCover);
    connect(m_state, &NotchState::notchSizeChanged, this, &NotchController::updateVisibleShape);
    connect(m_root->veilLip(), &VeilLip::tabChanged, this, &NotchController::updateVisibleShape);
    connect(m_root->drain(), &MeetingDrainView::lineChanged, this,
            &NotchController::updateVisibleShape);
    updateVisibleShape();

    m_battery->onCharge = guarded(this, &NotchController::chargeMoment);
    m_battery->onLow = guarded(this, [this](int) { lowBattery(); });
    connect(m_nowPlaying, &NowPlaying::isPlayingChanged, this,
            [this] { setPlaying(m_nowPlaying->isPlaying()); });
    connect(m_nowPlaying, &NowPlaying::trackKeyChanged, this, [this] {
        hub().newTrack();
        if (trackHook)
            trackHook(m_nowPlaying->title(), m_nowPlaying->artist());
        trackChanged(m_nowPlaying->trackKey());
    });
    watchPointer();
    m_visibility->observe();
    updateActivity();
    // the open content mounts after the closed notch's first frame; the
    // steps are the controller's own, gone with it
    afterFirstFrame([this] { warmUp(); });
    afterFirstFrame([this] { systemVolume(); });
    if (const std::optional<int> cycles = BenchSwitch::cycles())
        startBench(*cycles);
    else
        m_launch->run();
    updateHit(pointerLocation());
}

void NotchController::afterFirstFrame(std::function<void()> step)
{
    const auto queue = [this](std::function<void()> s) {
        // a work item runs only while it is held
        std::erase_if(m_firstFrameWork, [](const WorkItem& w) { return !w.pending(); });
        m_firstFrameWork.push_back(m_queue->after(0, this, std::move(s)));
    };
    if (m_framed || m_shellHidden || !m_panel->isVisible()) {
        queue(std::move(step));
        return;
    }
    m_firstFrame.push_back(std::move(step));
    m_panel->host()->firstPainted = [this, queue] {
        m_framed = true;
        for (std::function<void()>& s : std::exchange(m_firstFrame, {}))
            queue(std::move(s));
    };
}

NotchController::BenchFactory& NotchController::benchFactory()
{
    static BenchFactory factory;
    return factory;
}

void NotchController::startBench(int cycles)
{
    if (!benchFactory())
        return;
    const auto setOpen = guarded(this, [this](bool open) {
        if (open)
            setExpanded(true, {.throwX = 0.3, .order = NotchMotion::Order::stretch}, {});
        else
            setExpanded(false, {}, {.throwX = 0.3});
    });
    const auto isMoving = [self = QPointer<NotchController>(this)] {
        return self && self->m_motion->active();
    };
    m_bench = benchFactory()(m_panel->host(), setOpen, isMoving, cycles);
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
                ++m_watchReports;
                handlePointer(e, false, dy);
            });
}

void NotchController::wireDrop()
{
    // the controller owns the drop effects: the hooks need no guard
    m_dropFX->geometry = [this] {
        const ShellGeometry g = ShellGeometry::compute(*m_motion, m_state->notchSize(),
                                                       m_state->hasPhysicalNotch(), false);
        return DropFX::Geometry{m_state->notchSize(), g.offsetX};
    };
    m_dropFX->onPerform = [this] {
        selectTab(NotchState::Tab::shelf, true);
        m_prearmedFrom.reset();
        if (m_motion->tall().target > 0)
            m_motion->retarget(NotchMotion::Key::tall, 0, MT::live(MT::tallSpring));
    };
    m_dropFX->onLand = [this] { m_motion->impulseDrop(m_state->expanded()); };
}

void NotchController::modeChanged()
{
    // the tabs and the talk come with the open notch
    if (!m_state->expanded())
        return;
    if (OmbryModes::current() == OmbryMode::simple)
        DeckModel::shared().simpleCard();
    syncWide(true);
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

void NotchController::wireHub()
{
    ContentHooks& h = hub().hooks;
    QPointer<NotchController> self(this);
    h.volume = [self] { return self ? self->systemVolume().rawLevel() : 0.5; };
    h.setVolume = [self](double level) { return self && self->setVolume(level); };
    h.liquidHeight = [self] {
        return self && self->m_state->expanded() ? 76.0 : VialLiquid::liquidHeight;
    };
    h.showVial = guarded(this, &NotchController::showVial);
    h.expanded = [self] { return self && self->m_state->expanded(); };
    h.selectTab = guarded(this, [this](NotchState::Tab tab) { selectTab(tab, true); });
    h.currentTab = [self] { return self ? self->m_state->tab() : NotchState::Tab::home; };
    h.position = [self] {
        return self ? self->m_nowPlaying->position(Clock::now()) : std::optional<double>();
    };
    h.duration = [self] { return self ? self->m_nowPlaying->duration() : std::optional<double>(); };
    const auto skip = guarded(this, [this](NowPlaying::Intent intent, const QString& command) {
        m_nowPlaying->setIntent(intent);
        m_nowPlaying->send(command, 0.25);
    });
    h.next = [skip] { skip(NowPlaying::Intent::next, QStringLiteral("next track")); };
    h.previous = [skip] { skip(NowPlaying::Intent::previous, QStringLiteral("previous track")); };
    h.scrub = guarded(this, [this](double t) { m_nowPlaying->scrub(t); });
    h.seek = guarded(this, [this](double t) { m_nowPlaying->seek(t); });
}

SystemVolume& NotchController::systemVolume()
{
    if (m_systemVolume)
        return *m_systemVolume;
    m_systemVolume = new SystemVolume(this);
    // the output's own changes show in the vial; the look names the output
    m_look->setVolRoute(m_systemVolume->route());
    m_look->setVolMuted(m_systemVolume->muted());
    m_systemVolume->onMute = guarded(this, [this](bool muted) { m_look->setVolMuted(muted); });
    m_systemVolume->onChange =
        guarded(this, [this](double level) { hub().volumeChanged(level, Clock::now(), false); });
    m_systemVolume->onRoute = guarded(this, [this](const VolumeRoute& route) {
        m_look->setVolRoute(route);
        if (routeHook)
            routeHook();
    });
    return *m_systemVolume;
}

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
