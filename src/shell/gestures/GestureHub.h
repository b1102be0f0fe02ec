#pragma once

#include "notch/NotchState.h"
#include "platform/Haptics.h"
#include "shell/gestures/GestureTypes.h"
#include "ui/MT.h"

#include <QObject>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class GestureLook;
class NotchMotion;
class QTimer;

// The closures through which the content gestures act on the content; the
// controller fills them.
struct ContentHooks
{
    std::function<void()> next = [] {};
    std::function<void()> previous = [] {};
    std::function<std::optional<double>()> position = [] { return std::optional<double>(); };
    std::function<std::optional<double>()> duration = [] { return std::optional<double>(); };
    std::function<void(double)> scrub = [](double) {};
    std::function<void(double)> seek = [](double) {};
    std::function<void(NotchState::Tab)> selectTab = [](NotchState::Tab) {};
    std::function<NotchState::Tab()> currentTab = [] { return NotchState::Tab::home; };
    std::function<double()> volume = [] { return 0.5; };
    // false when the sound server refused the level: nothing changed
    std::function<bool(double)> setVolume = [](double) { return false; };
    std::function<void(bool)> showVial = [](bool) {};
    std::function<bool()> expanded = [] { return false; };
    std::function<double()> liquidHeight = [] { return 62.0; }; // points
    std::function<void(Haptics::Pattern, MT::DetentAxis)> haptic =
        [](Haptics::Pattern pattern, MT::DetentAxis axis) { MT::detent(pattern, axis); };
};

// Rubber band: how far an overshoot d >= 0 shows against a largest shown L.
double softLimit(double d, double limit);

// The skip swipe on the artwork card.
struct CardSkip
{
    double raw = 0; // the swipe's offset, points
    bool armed = true;
    bool collapsed = false; // on the closed notch

    double shown() const;
    // Adds a drag step; true when the detent fires.
    bool move(double dx);
    // -1 next track, +1 previous, 0 home.
    static int commit(double x, double v, bool collapsed);
};

namespace VolumeMath {
enum class Tick { wall, half };
// The level as the vial shows it, stretched at most 4 pt past either wall.
double display(double raw, double heightPt);
std::vector<Tick> ticks(double from, double to);
std::optional<Tick> tick(double from, double to); // the wall before the middle
} // namespace VolumeMath

namespace PagerMath {
double display(double page);
// Where a released page swipe lands: page + 0.1 s of its velocity decides.
NotchState::Tab landing(double page, double pagesPerSecond);
// The pager pill: 30 pt on a tab, widest halfway between two.
double pillWidth(double progress);
double pillCentre(double page);
// The pills drawn for a page position: one that travels and stretches
// between the tabs, or under Reduce Motion one on each tab, cross-fading.
struct Pill
{
    double centre = 0;
    double width = 30;
    double opacity = 1;
    bool operator==(const Pill&) const = default;
};
std::vector<Pill> pills(double page, bool reduceMotion);
} // namespace PagerMath

// Plays the content gestures on the notch: skip, pager, volume vial and
// turntable, and springs back what a touching finger froze but nothing used.
class GestureHub : public QObject
{
    Q_OBJECT
public:
    GestureHub(NotchMotion& motion, GestureLook& look, QObject* parent = nullptr);
    ~GestureHub() override;

    ContentHooks hooks;
    // The media clock, for the hub's own volume changes; tests replace it.
    std::function<double()> clock;

    void handle(const OwnerEvent& event, double t);
    void wheelSkip(double fingerDX, double t);
    void wheelVolume(bool up);
    void volumeChanged(double level, double now, bool force);
    void drainNow();
    void settleCaught(const std::optional<std::set<GestureAxis>>& only = std::nullopt);

    void turnBegin(double total, double t);
    void turnChange(double total, double t);
    void turnEnd(double t);
    void finishTurn();
    // The controller clears it when a rotation is cancelled mid-turn.
    bool turning() const { return m_turning; }
    void setTurning(bool turning) { m_turning = turning; }
    bool coasting() const { return m_coasting; }

    void clearGhost(bool animated);
    // A new track arrived: the card a skip flung away comes back at once.
    void newTrack();

    bool skipActive() const { return m_skipActive; }
    bool pagerActive() const { return m_pagerActive; }
    bool volActive() const { return m_volActive; }

private:
    void skipBegin();
    void skipMove(double dx);
    void skipEnd(double vx);
    void skipCancel();
    void showGhost(double dir);

    void pageBegin(double dx);
    void pageMove(double dx);
    void pageEnd(double vx);
    void pageCancel();

    void volumeBegin();
    void volumeMove(double dx, double dy, double t);
    void volumeEnd(double vy, bool cancelled);
    bool setLevel(double level);
    void playTick(double from, double to);
    void sloshBy(double d);
    void drainAfter(double seconds);

    void catchCoast();
    void coastLoop();
    void markTime(double time);
    double spinNow() const;

    MT::Spring spring(const MT::Spring& s) const;
    static void restart(QTimer& timer, double seconds);

    NotchMotion& m_motion;
    GestureLook& m_look;

    CardSkip m_skip;
    bool m_skipActive = false;
    std::unique_ptr<QTimer> m_ghostWork;   // settles the ghost, or clears a restart's
    bool m_ghostClears = false;            // what m_ghostWork does
    std::unique_ptr<QTimer> m_recoverWork; // clears a ghost a skip left behind
    double m_lastWheelSkip = -std::numeric_limits<double>::infinity();

    double m_pageRaw0 = 0; // page at the swipe's start
    double m_pageSum = 0;  // points of finger travel
    bool m_pagerActive = false;

    double m_volRaw = 0; // the poured level, unclamped
    bool m_volActive = false;
    bool m_volRefused = false; // the drag's last level did not take
    VelocityEMA m_volVel;
    std::unique_ptr<QTimer> m_drainWork;
    double m_lastOwnSet = -std::numeric_limits<double>::infinity(); // media time

    double m_turnSpin = 0; // degrees
    double m_turnT = 0;
    double m_turnMoveT = 0;
    double m_omega = 0; // degrees per second
    int m_lastMark = 0; // 15 s marks passed
    bool m_turning = false;
    bool m_coasting = false;
    std::unique_ptr<QTimer> m_coastWork;
    std::unique_ptr<QTimer> m_ringWork;
};
