#pragma once

#include "base/WorkQueue.h"
#include "cards/Dov2Hooks.h"
#include "media/VolumeKeyRules.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/ShortMoment.h"
#include "notch/TalkPress.h"
#include "pills/TovoPills.h"
#include "platform/x11/DragWatch.h"
#include "shell/HoverCommit.h"
#include "shell/HoverIntent.h"
#include "shell/NotchPanel.h"
#include "shell/Rail.h"
#include "shell/ShellDoctor.h"
#include "shell/gestures/ForcePress.h"
#include "shell/gestures/GestureArbiter.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <set>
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
class PanelVisibility;
class PointerField;
class PointerWatch;
class QGraphicsScene;
class SessionEvents;
class WindowList;
namespace Trackpad {
class Intake;
struct Scroll;
} // namespace Trackpad

class DemoLaunch;
class RailDriver;
class Shelf;
class StageCenter;
class SystemVolume;

// What the controller watches of the desktop. Empty members fall back to the
// application's own: the main queue, the media clock, the desktop's window
// list; a missing session or lock source is simply not observed.
struct NotchServices
{
    std::unique_ptr<PointerWatch> pointer; // the pointer over the whole desktop
    std::unique_ptr<DragWatch> drag;       // the desktop's drag-and-drop selection
    WindowList* windows = nullptr;         // full-screen windows and menus
    WorkQueue* queue = nullptr;            // the delayed steps
    std::function<double()> clock;         // system uptime, seconds
    SessionEvents* session = nullptr;      // sleep and wake
    LockPresence* lock = nullptr;          // the session in front or not
    StageCenter* stage = nullptr;          // the items a closed swipe cycles

    static NotchServices system();
};

// How the notch opens. The defaults open it plainly, as a pin or the rail does.
struct OpenMotion
{
    double throwX = 0;           // 0...1, bends the open's springs: its horizontal throw
    double entryOffset = 0;      // where the pointer entered, from the panel's centre, pt
    double side = 0;             // the approach side: -1, 0 or +1
    std::optional<double> speed; // the approach speed, pt/s
    NotchMotion::Order order = NotchMotion::Order::drip;
    bool drive = true; // false: the caller (the rail) moves the shape itself
    bool deck = false; // the deck even while a live moment runs: no short card
};

// How the notch closes.
struct CloseMotion
{
    double throwX = 0; // 0...1, the close's exit x
    double exitVX = 0; // horizontal speed of the leaving pointer, pt/s
    bool drive = true; // false: the caller (the rail) moves the shape itself
};

// The owner of the notch: it creates every model the notch views read, the
// panel and its scene, places the panel on its screen, keeps it healthy and
// routes the pointer to the one owner of each gesture.
class NotchController final : public QObject,
                              public AlertHost,
                              public GestureRouter,
                              public NotchHandle
{
    Q_OBJECT
public:
    NotchController();
    explicit NotchController(NotchServices services);
    ~NotchController() override;

    void start();
    void modeChanged() override;
    // Runs `step` on the turn after the panel's first frame (on the next turn
    // once that frame is past or the panel shows nothing): work no first frame
    // needs waits for it. Steps run in the order given.
    void afterFirstFrame(std::function<void()> step);

    // Builds and runs the frame bench on the panel when BRISEL_BENCH asks for
    // one; the application sets it, the controller keeps what it returns.
    using BenchFactory = std::function<std::unique_ptr<QObject>(
        NotchHostingView* host, std::function<void(bool)> setOpen, std::function<bool()> isMoving,
        int cycles)>;
    static BenchFactory& benchFactory();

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
    void feedPointer(const PointerEvent& event, double dy, bool fileDrag = false);

    // ---- open, close and pin ----
    void open(const OpenMotion& motion = {});
    void close(const CloseMotion& motion = {});
    void pinOpen(const QString& reason);
    void unpin(const QString& reason);
    // Kept open by a launch option or demo; the hover then decides nothing.
    bool pinned() const;
    bool forcePinned() const { return m_forcePinned; }
    void gulpWhenSettled();
    // The gulp's timing: while the height is still closing from 2 % or more
    // it waits for the height to land, otherwise it runs now.
    static void whenHeightLands(NotchMotion& motion, std::function<void()> gulp);
    bool inFlight() const;
    bool welcomeAllowed() const;
    void updateWingTilt(const QPointF& point);
    void cancelTalk(const std::optional<QString>& reason);
    // The tabs of the open notch; the rail and the tab switching come later.
    void selectTab(NotchState::Tab tab, bool animated);

    // ---- geometry and hit region, screen coordinates ----
    std::optional<QRectF> panelRect() const;
    std::optional<QRectF> liveShapeRect() const;
    void updateHit(const QPointF& global);
    // Where the window itself takes the pointer (a Wayland compositor): the
    // part of the panel it covers, kept to what the notch reaches.
    void updateCover();
    QRect wantedCover();
    std::optional<HoverGeometry> geometry() const;
    bool takesMouse() const { return m_takesMouse; }

    // ---- visibility: the light runs only while the notch can be seen ----
    PanelVisibility& visibility() const { return *m_visibility; }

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
    void showVial(bool show);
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
    void alertBand(const std::optional<PillContent>& content) override;
    // A press on the band acts on its pill rather than opening the notch.
    bool alertTakesClicks() const;
    bool alertOut() const { return m_alertOut; }

    // ---- GestureRouter ----
    void handle(const PointerEvent& event, bool local) override;
    // The open band's deck words take their own clicks (panel coordinates).
    bool onDeckWord(const QPointF& at) const;
    Disposition routeScroll(const QWheelEvent& event, const QPointF& at) override;
    Disposition routePinch(const QNativeGestureEvent& event, PinchKind kind,
                           const QPointF& at) override;
    Disposition routePressure(const QEvent& event) override;
    void routeMouse(const QMouseEvent& event, const QPointF& at) override;

    GestureHub& hub();
    RailDriver& rail();

    // ---- gestures ----
    // One pressure sample of a press; the platform's pressure events end here.
    Disposition routeForce(const ForcePress::Sample& sample);
    // A plain wheel step (no phases, no precise deltas).
    struct WheelStep
    {
        double dx = 0;
        double dy = 0;       // negative upwards
        bool option = false; // the option key is held
        double t = 0;        // media time
        QPointF at;          // panel points
    };
    Disposition routeWheel(const WheelStep& step);
    // A trackpad scroll sample already in the arbiter's terms.
    Disposition routeSample(const ScrollSample& sample);
    Disposition routeScrollSample(const Trackpad::Scroll& scroll);
    Disposition routePinchValue(PinchKind kind, GesturePhase phase, double value, double t,
                                const QPointF& at);
    Trackpad::Intake& intake();
    GestureContext gestureContext() const;
    bool adoptable() const;
    QRectF stripCanvas() const;
    void forceStep(const ForceStep& step);
    void forcePeek(double q);
    void armHold();
    void cancelHold();
    void endPress();
    void armTalk();
    // Where the press now stands, as the talk's gate reads it.
    TalkPress::Where talkPlace() const;
    void beginRail();
    void endRail(double velocity, std::optional<Rail::Detent> forced);
    void unfurl();
    void showDeck();
    void stepAside();
    bool gestureBusy() const { return m_gestureBusy; }
    bool holdPeeking() const { return m_holdPeeking; }
    bool forcePeeking() const { return m_forcePeeking; }
    bool talked() const { return m_talked; }
    GestureArbiter& arbiter() { return m_arbiter; }
    // Installed by the ask bar; with none a long press only logs.
    std::function<void()> talkHook;
    // Called at every opening: the Notion agenda reads again when it is stale.
    std::function<void()> openedHook;
    // Told of each new track (title, artist) after the card is reset.
    std::function<void(const QString& title, const QString& artist)> trackHook;
    // The machine's battery, for those that read its charge.
    const Battery& battery() const { return *m_battery; }
    // Called after every change of the sound output route: the tips look for headphones.
    std::function<void()> routeHook;
    using VolumeKey = ::VolumeKey;
    // One sound key the key tap took from the system; fine steps by 1/64.
    // The key tap connects its onKey here.
    void volumeKey(VolumeKey key, bool fine);
    // The level the last up or down key aimed at, and its media time.
    std::optional<std::pair<double, double>> keyTarget() const { return m_keyTarget; }
    // The next level of a sound key from the level v.
    struct KeyStep
    {
        bool up = true;
        bool fine = false; // steps of 1/64 in place of 1/16
    };
    static double keyLevel(double v, KeyStep step);
    // The level a key steps from: the one the previous key asked for (level,
    // media time) when it came less than 2 s before `now`, else `readBack`.
    static double keyStart(const std::optional<std::pair<double, double>>& asked, double readBack,
                           double now);

    NotchState& state() const { return *m_state; }
    NotchMotion& motion() const { return *m_motion; }
    NotchRootView& root() const { return *m_root; }
    NotchPanel& panel() const { return *m_panel; }
    HoverIntent& intent() { return m_intent; }
    PointerField& pointerField() const { return *m_pointer; }
    GestureLook& look() const { return *m_look; }
    AmbientConductor& conductor() const { return *m_conductor; }
    NowPlaying& nowPlaying() const override { return *m_nowPlaying; }
    Shelf& shelf() const { return *m_shelf; }
    DropFX& dropFX() const { return *m_dropFX; }
    bool warmPending() const { return m_coolWork.pending(); }
    bool peeking() const { return m_peekWork.pending(); }
    bool musicWings() const { return m_musicWings; }
    std::optional<double> hoverOpenAt() const { return m_hoverOpenAt; }
    QScreen* screen() const { return m_screen; }
    bool shellHidden() const { return m_shellHidden; }
    bool followsPointer() const { return m_followsPointer; }
    // System uptime, seconds: the clock of the hover and the delayed steps.
    double now() const;
    QPointF pointerLocation() const;

private:
    // The one way of both: the state, now playing's panel flag, the motion
    // unless the caller drives it, hit testing and the log line.
    void setExpanded(bool expanded, const OpenMotion& open, const CloseMotion& close);
    // Writes the output level; false, with a log line, when the sound server refuses it.
    bool setVolume(double level);
    void reofferHost();
    std::optional<QRectF> screenFrame() const;
    double slowmo() const;
    int pressedButtons() const;
    void wakeAfter(std::optional<double> wake);
    void afterRest(std::function<void()> step);
    void sleepContent();
    bool peekShowing() const { return m_peekWork.pending() || m_forcePeeking || m_holdPeeking; }
    void watchPointer();
    void startBench(int cycles);
    // The pointer work of one event of the watch (dy: its raw vertical
    // movement) or of the panel's view.
    void handlePointer(const PointerEvent& event, bool local, double dy);
    // Leaving closes: the pointer left the panel's window and the watch, after
    // a look of kLeaveLook s, still has it over the panel with nothing newer.
    // The hover then sees a move away.
    void pointerLeft();
    bool overPanel(const QPointF& global);
    void leftUnseen();
    static constexpr double kLeaveLook = 0.1;
    void catchAxes(const std::vector<GestureAxis>& axes);
    void releaseCaught(GestureOwner except);
    void ownerEvent(const OwnerEvent& event, double t);
    void fingersLifted(const std::optional<OwnerEvent>& event);
    void discreteGesture();
    void gestureChanged();
    void armTouchFailsafe();
    void scheduleResume();
    void quietIntent();
    void releaseCaughtRail();
    // The content gestures' hooks into the notch, the system volume and now playing.
    void wireHub();
    // The output's volume, made on first use: its sound server connection is
    // nothing the closed notch's first frame shows.
    SystemVolume& systemVolume();
    // The drop effects' hooks: the notch's geometry, the shelf tab, the jolt.
    void wireDrop();
    // Whether the drag of this event carries a file, as far as is known.
    bool fileDragOf(const PointerEvent& event);
    // A drag entered the panel offering these types.
    void dragEntered(const QStringList& formats);
    // Files dragged onto the notch are taken: the full mode with the switch on.
    bool catchesFiles() const;
    // The drop catch's drags into the shelf.
    void wireDropCatch();
    // Puts the drop catch where a file drag in flight is to be taken: the
    // reach of a drag open, what the open notch covers and the live shape;
    // nowhere while no such drag is under way.
    void placeDropCatch(const std::optional<QRectF>& live);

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
    SystemVolume* m_systemVolume = nullptr;
    std::unique_ptr<GestureHub> m_hub;          // created on first use
    std::unique_ptr<RailDriver> m_rail;         // created on first use
    std::unique_ptr<Trackpad::Intake> m_intake; // created on first use
    bool m_volumeShowing = false;

    // the window
    QGraphicsScene* m_scene;
    NotchRootView* m_root;
    std::unique_ptr<NotchPanel> m_panel;
    QPointer<QScreen> m_screen;

    // the desktop
    std::unique_ptr<PointerWatch> m_pointerWatch;
    std::unique_ptr<DragWatch> m_dragWatch;
    int m_dragCountAtDown = 0;        // its change count at the last left-button down
    std::optional<bool> m_dragIsFile; // none until the present drag is known
    bool m_loggedFileSample = false;  // the first sample of a file drag was logged
    WindowList* m_windows = nullptr;
    WorkQueue* m_queue = nullptr;
    std::function<double()> m_clock;
    SessionEvents* m_session = nullptr;
    LockPresence* m_lock = nullptr;
    StageCenter* m_stage = nullptr;

    // hover and gestures
    HoverIntent m_intent;
    GestureArbiter m_arbiter;
    bool m_gestureBusy = false;
    std::optional<double> m_gestureEndedAt; // system uptime
    bool m_mouseOnShape = false;            // a press began on the live shape
    std::optional<QPointF> m_mouseDownAt;   // screen points
    std::vector<WorkItem> m_holdWork;       // the hold's pending stages
    WorkItem m_talkWork;                    // a pending talk
    WorkItem m_touchWork;                   // the failsafe of a touch that never ends
    WorkItem m_suspendWork;                 // the hover's resume after a gesture
    WorkItem m_pressPromote;                // an anticipating force press becomes tracking
    std::set<GestureAxis> m_caught;
    bool m_railCaught = false;
    std::optional<Rail::Detent> m_railFrom;
    double m_pinchH0 = 0;
    Rail::Detent m_pinchFrom = Rail::Detent::collapsed;
    bool m_pressOnCamera = false;
    bool m_pressAdopt = false;
    bool m_pressOnAlert = false;
    bool m_sawPressure = false;
    bool m_talked = false;
    bool m_farIdle = false;
    std::optional<std::pair<double, double>> m_keyTarget; // level, media time
    std::optional<std::pair<double, PointerEvent::Kind>> m_lastHandled;
    bool m_leftHeld = false; // as the pointer watch last saw it
    int m_watchReports = 0;  // the pointer watch's reports so far
    WorkItem m_leaveWork;    // the look after the pointer left the panel's window

    // hover commit
    WorkItem m_wakeWork;                           // the intent asked to be asked again
    WorkItem m_coolWork;                           // the pending unmount of the open content
    std::optional<double> m_hoverOpenAt;           // system uptime of a dwell or push open
    std::optional<NotchState::Tab> m_prearmedFrom; // the tab before a file pre-armed the shelf
    HoverCommit::Sent m_sent;

    // pins
    bool m_forcePinned = false;
    bool m_forcePeeking = false;
    bool m_holdPeeking = false;

    // sleep, lock, full screen and menus
    std::unique_ptr<PanelVisibility> m_visibility;

    // activity
    bool m_musicWings = false;
    bool m_wingsTarget = false;
    WorkItem m_activityGrace; // the music wings' linger
    WorkItem m_peekWork;      // the track peek's end
    double m_lastPeek = -1e9; // media clock
    std::optional<NotchState::Activity> m_power;
    WorkItem m_powerWork;

    // the developer's launch options and demos
    std::unique_ptr<DemoLaunch> m_launch;
    std::unique_ptr<QObject> m_bench;

    // placement
    bool m_shellHidden = false;
    bool m_framed = false;                           // the panel's first frame is past
    std::vector<std::function<void()>> m_firstFrame; // steps waiting for it
    std::vector<WorkItem> m_firstFrameWork;          // the same, queued after it
    bool m_followsPointer = false;
    bool m_alertOut = false;
    bool m_takesMouse = false;            // the pointer is over the live shape
    std::unique_ptr<NotchMotion> m_reach; // the closed outline at its largest, for the cover
    bool m_catchUp = false;               // the drop catch is out for the drag in flight
    QTimer m_settleSoon;                  // 0.25 s after a screen change
    QTimer m_settleLate;                  // 1.5 s after it, then the doctor
};
