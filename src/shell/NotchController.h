#pragma once

#include "cards/ShortMoment.h"
#include "pills/TovoPills.h"
#include "shell/HoverIntent.h"
#include "shell/NotchMotion.h"
#include "shell/NotchPanel.h"
#include "shell/NotchState.h"
#include "shell/ShellDoctor.h"
#include "shell/WorkQueue.h"
#include "shell/gestures/GestureArbiter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AmbientConductor;
class Ambience;
class Battery;
class DropFX;
class GestureBridge;
class GestureHub;
class GestureLook;
class LockPresence;
class NotchRootView;
class NowPlaying;
class PointerField;
class PointerWatch;
class QGraphicsScene;
class SessionEvents;
class WindowList;

class RailDriver;
class Shelf;
class SystemVolume;

// What the controller watches of the desktop. Empty members fall back to the
// application's own: the main queue, the media clock, the desktop's window
// list; a missing session or lock source is simply not observed.
struct NotchServices
{
    std::unique_ptr<PointerWatch> pointer; // the pointer over the whole desktop
    WindowList* windows = nullptr;         // full-screen windows and menus
    WorkQueue* queue = nullptr;            // the delayed steps
    std::function<double()> clock;         // system uptime, seconds
    SessionEvents* session = nullptr;      // sleep and wake
    LockPresence* lock = nullptr;          // the session in front or not

    static NotchServices system();
};

// The owner of the notch: it creates every model the notch views read, the
// panel and its scene, places the panel on its screen, keeps it healthy and
// routes the pointer to the one owner of each gesture.
class NotchController final : public QObject, public AlertHost, public GestureRouter
{
    Q_OBJECT
public:
    NotchController();
    explicit NotchController(NotchServices services);
    ~NotchController() override;

    void start();
    void modeChanged();

    // ---- placement ----
    void reposition();
    void displaysChanged();
    void doctor(const QString& why);
    std::vector<ShellProblem> shellProblems() const;

    // ---- hover commit ----
    void apply(HoverDecision decision, const HoverGeometry& g);
    void warmUp();
    void coolDown();
    void withdrawHoverOpen();
    // One pointer event of the global watch or the panel's own view; `dy` is
    // the raw vertical movement, negative upwards.
    void feedPointer(const PointerEvent& event, double dy);

    // ---- open, close and pin ----
    void setExpanded(bool expanded, double throwX, double entryOffset, double side,
                     std::optional<double> speed, NotchMotion::Order order, double exitVX,
                     bool drive, bool deck);
    void pinOpen(const QString& reason);
    void unpin(const QString& reason);
    bool pinned();
    bool forcePinned() const { return m_forcePinned; }
    void gulpWhenSettled();
    bool inFlight() const;
    bool welcomeAllowed();
    void updateWingTilt(const QPointF& point);
    void cancelTalk(const std::optional<QString>& reason);
    // The tabs of the open notch; the rail and the tab switching come later.
    void selectTab(NotchState::Tab tab, bool animated);

    // ---- geometry and hit region, screen coordinates ----
    std::optional<QRectF> panelRect() const;
    std::optional<QRectF> liveShapeRect() const;
    void updateHit(const QPointF& global);
    std::optional<HoverGeometry> geometry() const;
    bool fullscreen() const { return m_fullscreen; }
    void setFullscreen(bool fullscreen);
    bool fullscreenCovers() const;
    bool takesMouse() const { return m_takesMouse; }

    // ---- visibility ----
    void observeVisibility();
    void updateVisibility();
    void observeMenuTracking();
    void setMenuTracking(bool tracking);
    bool menuShowing() const;
    static bool forceVisible();

    // ---- closed-notch activity ----
    void updateActivity();
    std::optional<ShortMoment> liveMoment() const;
    void setPlaying(bool playing);
    void trackChanged(const QString& key);
    bool peek(const QString& key);
    void sizePeek();
    void endPeek();
    void releasePeek();
    static double peekTextWidth(const QString& title, const QString& artist);
    void setShort(std::optional<ShortMoment> moment);
    void momentChanged();
    void syncWide(bool animated);
    void setVolumeShowing(bool showing);
    // The live moments' sources (the call bar, the stage's mute, the desk
    // timers), asked under the noir look.
    std::function<std::optional<ShortMoment>()> liveSource;

    // ---- power moments ----
    void runPower(NotchState::Activity activity, double hold);
    void chargeMoment();
    void lowBattery();
    std::optional<NotchState::Activity> power() const { return m_power; }
    // The drawn outline, for a desktop that cannot blend the panel's clear pixels.
    void updateVisibleShape();

    // ---- AlertHost ----
    bool alertCanShow() const override;

    // ---- GestureRouter ----
    void handle(const PointerEvent& event, bool local) override;
    Disposition routeScroll(const QWheelEvent& event, const QPointF& at) override;
    Disposition routePinch(const QNativeGestureEvent& event, PinchKind kind,
                           const QPointF& at) override;
    Disposition routePressure(const QEvent& event) override;
    void routeMouse(const QMouseEvent& event, const QPointF& at) override;

    GestureHub& hub();
    RailDriver& rail();

    NotchState& state() const { return *m_state; }
    NotchMotion& motion() const { return *m_motion; }
    NotchPanel& panel() const { return *m_panel; }
    HoverIntent& intent() { return m_intent; }
    PointerField& pointerField() const { return *m_pointer; }
    AmbientConductor& conductor() const { return *m_conductor; }
    NowPlaying& nowPlaying() const { return *m_nowPlaying; }
    bool warmPending() const { return m_coolWork.pending(); }
    bool peeking() const { return m_peekWork.pending(); }
    bool musicWings() const { return m_musicWings; }
    std::optional<double> hoverOpenAt() const { return m_hoverOpenAt; }
    QScreen* screen() const { return m_screen; }
    bool shellHidden() const { return m_shellHidden; }
    bool followsPointer() const { return m_followsPointer; }

    // The launch options, read once from the environment.
    static const QHash<QString, QString>& env();
    static std::optional<double> envNumber(const QString& name);

private:
    void reofferHost();
    std::optional<QRectF> screenFrame() const;
    double now() const;
    double slowmo() const;
    QPointF pointerLocation() const;
    int pressedButtons() const;
    void resetCharge();
    void wakeAfter(std::optional<double> wake);
    void afterRest(std::function<void()> step);
    void sleepContent();
    bool alertTakesClicks() const;
    bool peekShowing() const { return m_peekWork.pending() || m_forcePeeking || m_holdPeeking; }
    void watchPointer();
    // The developer's launch options: a timed open and close, or the pinned open.
    void developerLaunch();
    void openAfterStep();

    // models, in the order the views receive them
    NotchState* m_state;
    NowPlaying* m_nowPlaying;
    Shelf* m_shelf;
    NotchMotion* m_motion;
    PointerField* m_pointer;
    DropFX* m_dropFX;
    Ambience* m_ambience;
    AmbientConductor* m_conductor;
    Battery* m_battery;
    GestureBridge* m_bridge;
    GestureLook* m_look;
    SystemVolume* m_systemVolume;
    std::unique_ptr<GestureHub> m_hub;  // created on first use
    std::unique_ptr<RailDriver> m_rail; // created on first use
    bool m_volumeShowing = false;

    // the window
    QGraphicsScene* m_scene;
    NotchRootView* m_root;
    std::unique_ptr<NotchPanel> m_panel;
    QPointer<QScreen> m_screen;

    // the desktop
    std::unique_ptr<PointerWatch> m_pointerWatch;
    WindowList* m_windows = nullptr;
    WorkQueue* m_queue = nullptr;
    std::function<double()> m_clock;
    SessionEvents* m_session = nullptr;
    LockPresence* m_lock = nullptr;

    // hover and gestures
    HoverIntent m_intent;
    GestureArbiter m_arbiter;
    bool m_gestureBusy = false;
    std::optional<double> m_gestureEndedAt; // system uptime
    bool m_mouseOnShape = false;            // a press began on the live shape
    std::optional<double> m_mouseDownAt;
    WorkItem m_holdWork;     // a pending hold
    WorkItem m_talkWork;     // a pending talk
    bool m_leftHeld = false; // as the pointer watch last saw it

    // hover commit
    WorkItem m_wakeWork;                           // the intent asked to be asked again
    WorkItem m_coolWork;                           // the pending unmount of the open content
    std::optional<double> m_hoverOpenAt;           // system uptime of a dwell or push open
    std::optional<NotchState::Tab> m_prearmedFrom; // the tab before a file pre-armed the shelf
    double m_sentHint = 0;                         // last targets of swell, lean, mouth,
    double m_sentLean = 0;                         // stretch and bulge
    double m_sentMouth = 0;
    double m_sentTether = 0;
    double m_sentBulge = 0;

    // pins
    bool m_forcePinned = false;
    std::optional<bool> m_pinned; // read once
    bool m_forcePeeking = false;
    bool m_holdPeeking = false;

    // visibility
    bool m_fullscreen = false;
    bool m_machineAsleep = false;
    bool m_screensAsleep = false;
    bool m_sessionActive = true;
    bool m_menuTracking = false;
    bool m_observingVisibility = false;
    WorkItem m_spaceRecheck; // 0.6 s after a change of windows

    // activity
    bool m_musicWings = false;
    bool m_wingsTarget = false;
    WorkItem m_activityGrace; // the music wings' linger
    WorkItem m_peekWork;      // the track peek's end
    double m_lastPeek = -1e9; // media clock
    std::optional<NotchState::Activity> m_power;
    WorkItem m_powerWork;

    // launch options
    std::optional<double> m_openAfter;
    std::optional<double> m_closeAfter;
    std::optional<double> m_demoFileField;

    // placement
    bool m_shellHidden = false;
    bool m_followsPointer = false;
    bool m_alertOut = false;
    bool m_takesMouse = false; // the pointer is over the live shape
    QTimer m_settleSoon;       // 0.25 s after a screen change
    QTimer m_settleLate;       // 1.5 s after it, then the doctor
};
