#include "shell/NotchController.h"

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
#include "platform/PointerWatch.h"
#include "platform/SessionEvents.h"
#include "platform/TrackpadIntake.h"
#include "privacy/Battery.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeRules.h"
#include "shelf/Shelf.h"
#include "shell/ActivityRules.h"
#include "shell/DemoDrivers.h"
#include "shell/Displays.h"
#include "shell/HoverCommit.h"
#include "shell/LockPresence.h"
#include "shell/NotchRootView.h"
#include "shell/PanelPlacement.h"
#include "shell/PanelRects.h"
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
                                .band = &TovoPills::shared().band});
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
    wireHub();
    m_bridge->onRailBegan = [self] {
        if (self)
            self->beginRail();
    };
    m_bridge->onRailMoved = [self](double dy) {
        if (!self || !self->m_rail || !self->m_rail->active)
            return;
        self->m_rail->hRaw += dy;
        self->m_rail->apply();
    };
    m_bridge->onRailEnded = [self](double v) {
        if (self)
            self->endRail(v, std::nullopt);
    };
    m_bridge->onTab = [self](NotchState::Tab tab) {
        if (self)
            self->selectTab(tab, true);
    };
    m_bridge->onUnfurl = [self] {
        if (self)
            self->unfurl();
    };
    m_bridge->onCards = [self] {
        if (self)
            self->showDeck();
    };
    m_bridge->onStepAside = [self] {
        if (self)
            self->stepAside();
    };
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
    connect(m_nowPlaying, &NowPlaying::trackKeyChanged, this, [this] {
        hub().newTrack();
        trackChanged(m_nowPlaying->trackKey());
    });
    watchPointer();
    observeVisibility();
    observeMenuTracking();
    updateActivity();
    warmUp();
    developerLaunch();
    contentDemos();
    startDemos();
    updateHit(pointerLocation());
}

void NotchController::developerLaunch()
{
    if (m_openAfter) {
        QTimer::singleShot(int(std::max(0.0, *m_openAfter) * 1000), this,
                           &NotchController::openAfterStep);
        return;
    }
    const DemoDrivers::Switches& demo = DemoDrivers::switches();
    if (demo.pressure || demo.rail) {
        QPointer<NotchController> self(this);
        demoAfter(0.4, [self, demo] {
            if (!self)
                return;
            if (demo.pressure)
                self->forcePeek(std::clamp(*demo.pressure, 0.0, 1.0));
            if (demo.rail) {
                RailDriver& r = self->rail();
                r.begin(self->m_state->notchSize().height(), true);
                if (r.active) {
                    const double v = *demo.rail;
                    r.hRaw = v <= 152 ? v : (v - 152) / 0.8 + 152;
                    r.apply();
                }
            }
            self->updateHit(self->pointerLocation());
        });
        return;
    }
    if (!pinned())
        return;
    if (demo.shelf)
        selectTab(NotchState::Tab::shelf, false);
    if (!m_state->expanded())
        setExpanded(true, 0, 0, 0, std::nullopt, NotchMotion::Order::drip, 0, true, true);
    if (demo.tall)
        m_motion->retarget(NotchMotion::Key::tall, 1, MT::live(MT::tallSpring));
}

void NotchController::demoAfter(double seconds, std::function<void()> body)
{
    m_demoWork.push_back(m_queue->after(seconds, std::move(body)));
}

void NotchController::contentDemos()
{
    const DemoDrivers::Switches& demo = DemoDrivers::switches();
    double delay = 0;
    if (demo.contentOpen())
        delay = 0.9;
    else if (demo.volume)
        delay = 0.4;
    else
        return;
    QPointer<NotchController> self(this);
    demoAfter(delay * slowmo(), [self, demo] {
        if (!self)
            return;
        using Key = NotchMotion::Key;
        NotchMotion& m = *self->m_motion;
        GestureLook& look = *self->m_look;
        if (demo.pointer)
            self->m_pointer->hold(*demo.pointer, QRectF(60, 0, 520, 152));
        if (demo.swipe) {
            const std::optional<double> at = self->m_nowPlaying->position(Clock::now());
            look.setGhostRestart(at && *at > 3);
            m.set(Key::swipeX, DemoDrivers::swipeOffset(*demo.swipe), 0);
        }
        if (demo.page)
            m.set(Key::page, *demo.page, 0);
        if (const std::optional<double> level = demo.volume ? demo.volume : demo.volumeOpen) {
            const double l = std::clamp(*level, 0.0, 1.0);
            m.jump(Key::lvl, l);
            look.setSysLevel(l);
            self->hub().hooks.showVial(true);
            if (!MT::reduceMotion()) {
                m.set(Key::slosh, 3, 0);
                look.setSloshTilt(0.6);
            }
        }
        if (demo.fling) {
            const double d = *demo.fling < 0 ? -1 : 1;
            self->hub().handle(OwnerEvents::Began{GestureOwner::skip, 8 * d, 0}, 0);
            for (int i = 1; i <= 8; ++i)
                self->demoAfter(i * 0.016 * self->slowmo(), [self, d, i] {
                    if (!self)
                        return;
                    self->hub().handle(OwnerEvents::Changed{GestureOwner::skip, 10 * d, 0}, 0);
                    if (i == 8) // a fling that commits the skip
                        self->hub().handle(OwnerEvents::Ended{GestureOwner::skip, 900 * d, 0}, 0);
                });
        }
        if (demo.spin) {
            const std::optional<double> at = self->m_nowPlaying->position(Clock::now());
            look.setTurn(TurnBase{at.value_or(0), 0, self->m_nowPlaying->duration().value_or(200)});
            look.setRingOn(true);
            m.set(Key::spin, *demo.spin, 0);
        }
        Log::line("[demo]", QStringLiteral("content demos placed"));
    });
}

void NotchController::startDemos()
{
    QPointer<NotchController> self(this);
    if (const std::optional<double> d = envNumber(QStringLiteral("BRISEL_DEMO_GULP")))
        demoAfter(*d, [self] {
            if (!self)
                return;
            self->m_motion->kick(NotchMotion::Key::wobble, -3.7 * kTau / MT::wobble.response,
                                 MT::wobble);
            if (!MT::reduceMotion())
                MT::haptic(Haptics::Pattern::generic);
        });
    if (const std::optional<double> d = envNumber(QStringLiteral("BRISEL_DEMO_HOLDRING")))
        demoAfter(*d, [self] {
            if (!self)
                return;
            self->m_state->setHoldRingStart(Clock::now());
            self->m_motion->retarget(NotchMotion::Key::swell, 0.25,
                                     MT::live(MT::Force::holdSwellSpring));
        });
    if (m_demoFileField)
        demoAfter(0.3, [self] {
            if (!self)
                return;
            std::optional<HoverGeometry> g = self->geometry();
            if (!g)
                return;
            const QRectF ref = g->open ? g->panel : g->notch;
            g->pinned = false;
            const double t = self->now();
            // f points below the notch (y grows downwards here)
            const PointerSample sample{g->notch.center().x() + 40,
                                       ref.bottom() + *self->m_demoFileField,
                                       t,
                                       0,
                                       true,
                                       true,
                                       false};
            self->apply(self->m_intent.feed(sample, t, *g), *g);
        });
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
        const bool stretch =
            env().value(QStringLiteral("BRISEL_DEMO_MORPH")) == QLatin1String("stretch");
        setExpanded(true, 0.3, 0, 0, std::nullopt,
                    stretch ? NotchMotion::Order::stretch : NotchMotion::Order::drip, 0, true,
                    true);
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
                handlePointer(e, false, dy);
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
        m_fullscreen && DisplayPrefs::fullscreen() == DisplayPrefs::FullscreenOpen::hidden;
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

// ---- GestureRouter ----

void NotchController::handle(const PointerEvent& event, bool local)
{
    // the watch, the panel's view and its tracking may all hand over one event
    if (m_lastHandled && m_lastHandled->first == event.time && m_lastHandled->second == event.kind)
        return;
    m_lastHandled = std::make_pair(event.time, event.kind);
    handlePointer(event, local, 0);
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
    const bool near = frame && frame->adjusted(-260, -260, 260, 260).contains(event.global);
    if (event.kind == PointerEvent::Kind::moved && m_farIdle && !m_state->expanded() && !near)
        return;
    const bool released =
        event.kind == PointerEvent::Kind::leftUp ||
        (event.kind != PointerEvent::Kind::leftDown &&
         event.kind != PointerEvent::Kind::leftDragged && !(pressedButtons() & 1));
    if (released)
        endPress();
    if (m_demoFileField)
        return;
    if (released && m_dropFX->draggingURL)
        m_dropFX->draggingURL.reset(); // a shelf item's drag out ended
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
    // the global watch sees every move; the panel's own view only stands in
    // when the watch cannot
    if (local && m_pointerWatch && m_pointerWatch->backend() != QStringLiteral("unavailable"))
        updateHit(event.global);
    else
        feedPointer(event, dy);
    m_farIdle = event.kind == PointerEvent::Kind::moved && !near && !inFlight() &&
                !m_state->expanded() && released;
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

Disposition NotchController::routeScroll(const QWheelEvent& event, const QPointF&)
{
    Disposition d = Disposition::pass;
    for (const Trackpad::Scroll& s : intake().wheel(event))
        if (routeScrollSample(s) == Disposition::consume)
            d = Disposition::consume;
    return d;
}

Disposition NotchController::routeScrollSample(const Trackpad::Scroll& s)
{
    const ScrollSample sample = toSample(s);
    // a plain wheel: no precise deltas and no phases
    if (!s.precise && s.phase == 0 && s.momentumPhase == 0)
        return routeWheel(sample.dx, sample.dy, sample.option, sample.t, sample.location);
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

Disposition NotchController::routeWheel(double dx, double dy, bool option, double t,
                                        const QPointF& at)
{
    const GestureContext ctx = gestureContext();
    const bool inStrip =
        ctx.state == 2 && ctx.adoptable && ctx.stripRect && ctx.stripRect->contains(at);
    const bool openPanel = ctx.state == 2 && !inStrip;
    const bool home = ctx.tab == NotchState::Tab::home;
    const auto inside = [&at](const std::optional<QRectF>& r) { return r && r->contains(at); };
    if (std::abs(dx) >= 1 && std::abs(dx) >= std::abs(dy)) {
        if (!ctx.hasTrack || (openPanel && !(home && inside(ctx.mediaZone))))
            return Disposition::pass;
        if (inStrip)
            withdrawHoverOpen();
        Log::line("[gesture]", Format::str("wheel skip (%+.0f)", dx));
        hub().wheelSkip(dx, t);
        discreteGesture();
        return Disposition::consume;
    }
    if (dy == 0)
        return Disposition::pass;
    if (openPanel) {
        if (!home || !inside(ctx.artRect))
            return Disposition::pass;
    } else if (!option && !(at.x() > ctx.notchMidX + ctx.notchW / 2 - 6)) {
        return Disposition::pass;
    }
    if (inStrip)
        withdrawHoverOpen();
    Log::line("[gesture]",
              dy < 0 ? QStringLiteral("wheel volume up") : QStringLiteral("wheel volume down"));
    hub().wheelVolume(dy < 0);
    discreteGesture();
    return Disposition::consume;
}

Disposition NotchController::routePinch(const QNativeGestureEvent& event, PinchKind, const QPointF&)
{
    Disposition d = Disposition::pass;
    for (const Trackpad::Pinch& p : intake().gesture(event)) {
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

void NotchController::routeMouse(const QMouseEvent& event, const QPointF& at)
{
    const QPointF p = event.globalPosition();
    if (event.type() == QEvent::MouseMove && (event.buttons() & Qt::LeftButton) && m_mouseDownAt) {
        const double d = QLineF(*m_mouseDownAt, p).length();
        if (d > 4) {
            cancelHold();
            if (m_holdPeeking)
                releasePeek();
        }
        if (d > 16)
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
            if (!shape || !shape->contains(p))
                return;
            const bool open = m_state->expanded();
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
            if (TovoSwitch::on() && OmbryModes::current() == OmbryMode::full && railIdle &&
                (!open || m_pressOnCamera))
                armTalk();
            else
                m_talkWork.cancel();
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

// ---- gestures ----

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
    return c;
}

bool NotchController::adoptable() const
{
    if (!m_state->expanded() || (m_pinned && *m_pinned) || m_forcePinned || !m_hoverOpenAt)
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

void NotchController::quietIntent()
{
    resetCharge();
    m_intent.latched = true;
}

void NotchController::catchAxes(const std::vector<GestureAxis>& axes)
{
    using Key = NotchMotion::Key;
    const auto moving = [this](Key k) {
        const NotchMotion::Axis& a = m_motion->axis(k);
        return !a.held && !a.settled();
    };
    std::vector<Key> keys;
    for (GestureAxis axis : axes) {
        switch (axis) {
        case GestureAxis::spin:
            if (hub().coasting()) {
                m_motion->catchAxes({Key::spin});
                hub().hooks.haptic(Haptics::Pattern::levelChange, MT::DetentAxis::turn);
                hub().finishTurn();
            }
            break;
        case GestureAxis::swipeX:
            if (!m_look->ghostLocked() && moving(Key::swipeX)) {
                keys.push_back(Key::swipeX);
                m_caught.insert(axis);
            }
            break;
        case GestureAxis::page:
        case GestureAxis::slosh: {
            const Key k = axis == GestureAxis::page ? Key::page : Key::slosh;
            if (moving(k)) {
                keys.push_back(k);
                m_caught.insert(axis);
            }
            break;
        }
        case GestureAxis::rail:
            if (!(m_rail && m_rail->active) &&
                std::any_of(NotchMotion::railAxes.begin(), NotchMotion::railAxes.end(), moving)) {
                keys.insert(keys.end(), NotchMotion::railAxes.begin(), NotchMotion::railAxes.end());
                m_railCaught = true;
            }
            break;
        }
    }
    std::erase_if(keys, [&](Key k) { return !moving(k); });
    if (keys.empty())
        return;
    m_motion->catchAxes(keys);
    Log::line("[gesture]", QStringLiteral("caught %1 axes").arg(keys.size()));
}

void NotchController::releaseCaught(GestureOwner except)
{
    std::set<GestureAxis> rest = m_caught;
    switch (except) {
    case GestureOwner::volume:
        rest.erase(GestureAxis::slosh);
        break;
    case GestureOwner::skip:
        rest.erase(GestureAxis::swipeX);
        break;
    case GestureOwner::pager:
        rest.erase(GestureAxis::page);
        break;
    case GestureOwner::turntable:
        rest.erase(GestureAxis::spin);
        break;
    default:
        break;
    }
    if (!rest.empty())
        hub().settleCaught(rest);
    m_caught.clear();
}

void NotchController::ownerEvent(const OwnerEvent& event, double t)
{
    const GestureOwner owner = ownerOf(event);
    const auto* began = std::get_if<OwnerEvents::Began>(&event);
    const auto* changed = std::get_if<OwnerEvents::Changed>(&event);
    if (began)
        releaseCaught(owner);
    if (owner == GestureOwner::rail) {
        if (began || changed) {
            if (began)
                beginRail();
            if (rail().active) {
                rail().hRaw += began ? began->dy : changed->dy;
                rail().apply();
            }
        } else if (const auto* ended = std::get_if<OwnerEvents::Ended>(&event)) {
            endRail(ended->vy, std::nullopt);
        } else {
            endRail(0, m_railFrom);
        }
        return;
    }
    if (owner == GestureOwner::stage) {
        const auto* ended = std::get_if<OwnerEvents::Ended>(&event);
        if (!ended)
            return;
        Log::line("[gesture]", QStringLiteral("stage cycle %1").arg(ended->vx < 0 ? -1 : 1));
    } else {
        if (began)
            Log::line("[gesture]", Format::str("%s began (%+.0f, %+.0f)", qPrintable(toRaw(owner)),
                                               began->dx, began->dy));
        if (owner == GestureOwner::pager && OmbryModes::current() == OmbryMode::simple)
            return;
        hub().handle(event, t);
        const bool ends = std::holds_alternative<OwnerEvents::Ended>(event) ||
                          std::holds_alternative<OwnerEvents::Cancelled>(event);
        if (!(ends && (owner == GestureOwner::volume || owner == GestureOwner::skip)))
            return;
    }
    if (!m_state->expanded())
        quietIntent();
}

void NotchController::releaseCaughtRail()
{
    if (!m_railCaught || (m_rail && m_rail->active))
        return;
    m_railCaught = false;
    rail().begin(m_state->notchSize().height(), !m_state->expanded());
    endRail(0, std::nullopt);
}

void NotchController::fingersLifted(const std::optional<OwnerEvent>& event)
{
    releaseCaughtRail();
    if (!event)
        hub().settleCaught(std::nullopt);
    else if (!m_caught.empty())
        hub().settleCaught(m_caught);
    m_caught.clear();
}

void NotchController::armTouchFailsafe()
{
    m_touchWork.cancel();
    if (!m_arbiter.touching)
        return;
    QPointer<NotchController> self(this);
    // not slowed: it stands for an end the platform lost
    m_touchWork = m_queue->after(1.5, [self] {
        if (!self || !self->m_arbiter.touching)
            return;
        self->m_arbiter.touching = false;
        self->m_motion->retarget(NotchMotion::Key::touch, 0, MT::live(MT::touchSpring));
        self->releaseCaughtRail();
        if (!self->m_caught.empty())
            self->hub().settleCaught(self->m_caught);
        self->m_caught.clear();
        Log::line("[gesture]", QStringLiteral("touch failsafe"));
        self->gestureChanged();
    });
}

void NotchController::discreteGesture()
{
    m_gestureEndedAt = now();
    if (m_state->expanded())
        m_hoverOpenAt.reset();
    else
        quietIntent();
    if (!m_gestureBusy)
        scheduleResume();
}

void NotchController::gestureChanged()
{
    const bool owned =
        m_arbiter.active ? m_arbiter.owner != GestureOwner::passThrough : m_arbiter.touching;
    const bool busy = owned || m_arbiter.forceActive ||
                      (m_arbiter.pinchOwner != GestureOwner::none &&
                       m_arbiter.pinchOwner != GestureOwner::passThrough) ||
                      (m_rail && m_rail->active) || m_mouseOnShape || m_forcePeeking;
    const bool next = busy || m_holdPeeking;
    if (next == m_gestureBusy)
        return;
    m_gestureBusy = next;
    updateHit(pointerLocation());
    m_suspendWork.cancel();
    if (!next) {
        m_gestureEndedAt = now();
        scheduleResume();
    }
}

void NotchController::scheduleResume()
{
    m_suspendWork.cancel();
    QPointer<NotchController> self(this);
    // just after the hover's gesture window closes, not slowed
    m_suspendWork = m_queue->after(0.25 + 0.01, [self] {
        if (!self)
            return;
        const std::optional<HoverGeometry> g = self->geometry();
        if (!g)
            return;
        self->apply(self->m_intent.feed(std::nullopt, self->now(), *g), *g);
    });
}

// ---- force, hold and talk ----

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
            QPointer<NotchController> self(this);
            m_pressPromote = m_queue->after(0.28 * slowmo(), [self] {
                if (!self)
                    return;
                if (self->m_arbiter.forceActive && !self->m_arbiter.forceTracking) {
                    self->m_arbiter.forceTracking = true;
                    self->forceStep(ForceStep::track(self->m_arbiter.lastQ));
                } else {
                    self->forceStep(ForceStep::ignore());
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
            m_sentHint = 0;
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
    QPointer<NotchController> self(this);
    const auto stands = [self] {
        return self && !self->m_sawPressure && self->m_mouseOnShape && !self->m_menuTracking &&
               (!self->m_state->expanded() || self->m_pressAdopt);
    };
    const auto after = [&](double seconds, std::function<void()> body) {
        m_holdWork.push_back(m_queue->after(seconds * slowmo(), [stands, body] {
            if (stands())
                body();
        }));
    };
    const auto spring = &MT::live;
    after(0.06, [self, t0, spring] {
        self->m_state->setHoldRingStart(t0);
        if (!self->m_state->expanded())
            self->m_motion->retarget(NotchMotion::Key::swell, 0.25,
                                     spring(MT::Force::holdSwellSpring));
    });
    after(0.28, [self, spring] {
        if (self->m_state->expanded())
            self->withdrawHoverOpen();
        if (self->m_alertOut)
            TovoPills::shared().stepBack();
        self->m_holdPeeking = true;
        self->m_peekWork.cancel();
        self->sizePeek();
        self->m_motion->retarget(NotchMotion::Key::pk, 0.75, spring(MT::peekIn));
        self->m_motion->retarget(NotchMotion::Key::swell, 0.375, spring(MT::swell));
        self->updateActivity();
        self->updateHit(self->pointerLocation());
        Log::line("[hold]", QStringLiteral("peek"));
        self->gestureChanged();
    });
    after(0.65, [self] {
        if (self->m_talkWork.pending())
            return; // the talk decides at 0.8 s
        self->m_holdPeeking = false;
        self->pinOpen(QStringLiteral("hold"));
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
            m_sentHint = 0;
        }
    }
}

void NotchController::endPress()
{
    m_pressOnAlert = false;
    if (m_talkWork.pending())
        cancelTalk(QStringLiteral("let go before 0.8 s"));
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

void NotchController::armTalk()
{
    m_talkWork.cancel();
    if (!TovoSwitch::on() || OmbryModes::current() != OmbryMode::full)
        return;
    QPointer<NotchController> self(this);
    m_talkWork = m_queue->after(0.8 * slowmo(), [self] {
        if (!self)
            return;
        const bool open = self->m_state->expanded();
        if (!self->m_mouseOnShape || self->m_menuTracking ||
            (self->m_rail && self->m_rail->active) || (open && !self->m_pressOnCamera)) {
            Log::line("[talk]", QStringLiteral("not now (open panel, rail or menu)"));
            return;
        }
        self->m_talked = true;
        self->cancelHold();
        if (self->m_forcePeeking || self->m_holdPeeking)
            self->releasePeek();
        if (open)
            self->stepAside();
        self->quietIntent();
        Log::line("[talk]", QStringLiteral("long press → TOVO listens"));
        if (self->talkHook)
            self->talkHook();
        self->gestureChanged();
    });
    Log::line("[talk]", QStringLiteral("armed (") +
                            (m_state->expanded() ? QStringLiteral("open notch, camera strip")
                                                 : QStringLiteral("closed notch")) +
                            u')');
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
            setExpanded(true, 0, 0, 0, std::nullopt, NotchMotion::Order::drip, 0, false, false);
    } else {
        if (m_state->expanded())
            setExpanded(false, 0, 0, 0, std::nullopt, NotchMotion::Order::drip, 0, false, false);
        quietIntent();
        unpin(QStringLiteral("rail"));
        if (r.maxPh > 0.25)
            gulpWhenSettled();
    }
    gestureChanged();
    QPointer<NotchController> self(this);
    afterRest([self] {
        if (self)
            self->reofferHost();
    });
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
    setShort(std::nullopt);
    updateHit(pointerLocation());
    Log::line("[short]", QStringLiteral("Cards → the deck"));
}

void NotchController::stepAside()
{
    unpin(QStringLiteral("step aside"));
    m_hoverOpenAt.reset();
    if (m_state->expanded())
        setExpanded(false, 0, 0, 0, std::nullopt, NotchMotion::Order::drip, 0, true, false);
    quietIntent();
    Log::line("[notch]", QStringLiteral("steps aside for a tool under the camera"));
}

void NotchController::wireHub()
{
    ContentHooks& h = hub().hooks;
    QPointer<NotchController> self(this);
    h.volume = [self] { return self ? self->m_systemVolume->rawLevel() : 0.5; };
    h.setVolume = [self](double level) { return self && self->setVolume(level); };
    h.showVial = [self](bool show) {
        if (self)
            self->showVial(show);
    };
    h.expanded = [self] { return self && self->m_state->expanded(); };
    h.selectTab = [self](NotchState::Tab tab) {
        if (self)
            self->selectTab(tab, true);
    };
    h.currentTab = [self] { return self ? self->m_state->tab() : NotchState::Tab::home; };
    h.position = [self] {
        return self ? self->m_nowPlaying->position(Clock::now()) : std::optional<double>();
    };
    h.duration = [self] { return self ? self->m_nowPlaying->duration() : std::optional<double>(); };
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

bool NotchController::setVolume(double level)
{
    if (m_systemVolume->setDevice(level))
        return true;
    Log::line("[volume]", Format::str("the sound server refused %.4f — the level stays %.4f", level,
                                      m_systemVolume->rawLevel()));
    return false;
}

double NotchController::keyLevel(double v, bool up, bool fine)
{
    // a level between steps snaps to the next step; one on a step moves a whole step
    const double n = fine ? 64 : 16;
    const double next = up ? (std::floor(n * v + 1e-6) + 1) / n : (std::ceil(n * v - 1e-6) - 1) / n;
    return std::clamp(next, 0.0, 1.0);
}

void NotchController::volumeKey(VolumeKey key, bool fine)
{
    const double t = Clock::now();
    if (key == VolumeKey::mute) {
        // muting is the sound server's; without one the vial only shows the level
        m_keyTarget.reset();
    } else {
        const bool up = key == VolumeKey::up;
        const double v = m_keyTarget && t - m_keyTarget->second < 2 ? m_keyTarget->first
                                                                    : m_systemVolume->rawLevel();
        const double level = keyLevel(v, up, fine);
        if (setVolume(level)) {
            m_keyTarget = std::make_pair(level, t);
            Log::line("[volume]",
                      Format::str("key %s from %.4f → %.4f, the output reads %.4f",
                                  up ? "up" : "down", v, level, m_systemVolume->rawLevel()));
        } else {
            m_keyTarget.reset();
        }
    }
    const double shown = m_systemVolume->readDevice(false).value_or(
        m_keyTarget ? m_keyTarget->first : m_systemVolume->cached());
    hub().volumeChanged(shown, Clock::now(), true);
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
        // opening takes a showing pill down
        if (m_alertOut)
            TovoPills::shared().dismiss();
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
    cancelHold();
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
                   set("BRISEL_DEMO_RAIL") || set("BRISEL_BENCH") ||
                   DemoDrivers::switches().contentOpen();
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
           m_mouseDownAt.has_value() || m_mouseOnShape || !m_holdWork.empty() ||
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

void NotchController::selectTab(NotchState::Tab tab, bool animated)
{
    // the shelf is a page of the full mode only
    if (OmbryModes::current() == OmbryMode::simple)
        tab = NotchState::Tab::home;
    if (m_state->tab() != tab)
        m_state->setTab(tab);
    const double page = tab == NotchState::Tab::shelf ? 1 : 0;
    if (animated)
        m_motion->retarget(NotchMotion::Key::page, page, MT::live(MT::pager));
    else
        m_motion->jump(NotchMotion::Key::page, page);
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
    m_motion->retarget(NotchMotion::Key::pk, 1, MT::live(MT::peekIn));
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
        m_motion->retarget(NotchMotion::Key::short_, target, MT::live(MT::Short::grow));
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
