#pragma once

#include "base/WorkQueue.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NotchHostingView;
class QGraphicsItem;
class QTimer;

// How smoothly the notch animates inside the running application: after a
// warm-up it opens and closes the real notch a number of times, records every
// frame with its interval and the GUI thread's busy time (from the first event
// it handles after a wait to the next wait, paint passes included), sorts the
// frames into phases, counts CPU time and paint passes per phase, and prints
// a report before the application quits.
class FrameBench final : public QObject
{
    Q_OBJECT
public:
    enum class Phase { transition = 0, open = 1, closed = 2 };
    static constexpr int phaseCount = 3;

    struct Frame
    {
        double dt = 0;   // seconds since the previous frame
        double busy = 0; // seconds the GUI thread was awake since then
        Phase phase = Phase::closed;
    };

    // The switches besides the cycle count, each on only at exactly "1".
    struct Switches
    {
        bool layers = false; // count the scene items that redraw, the passes and their area
        bool spikes = false; // print the slow frames
        bool stay = false;   // keep running after the report
        bool stacks = false; // a stack sample every 97th paint pass
        bool timer = false;  // a 1/120 s timer in place of the screen's refresh
        static Switches fromEnvironment();
    };

    // What the bench runs on; empty members take the application's own.
    struct Services
    {
        WorkQueue* queue = nullptr;                // the warm-up and the cycles
        std::function<double()> clock;             // media time, seconds
        std::function<double()> cpu;               // the process's user and system seconds
        std::function<void(const QString&)> print; // one report line
        std::function<void()> quit;                // after the report, unless it stays
        bool frameClock = true;                    // false: the test ticks by hand
        bool loopObservers = true;                 // false: the test calls awake/asleep
    };

    // The cycle count of BRISEL_BENCH, read once; none means no bench.
    static std::optional<int> cycles();
    // The running bench; set by run() and never cleared.
    static QPointer<FrameBench>& active();

    FrameBench(NotchHostingView* host, std::function<void(bool)> setOpen,
               std::function<bool()> isMoving, const Switches& switches, Services services,
               QObject* parent = nullptr);
    ~FrameBench() override;

    void run(int cycles);

    // One frame of the frame clock at media time `timestamp`.
    void tickAt(double timestamp);
    // The GUI thread's event loop woke up (or handles its first event since
    // it waited), or is about to wait.
    void awake();
    void asleep();
    // One paint pass of the panel took `seconds`.
    void noteLayout(double seconds);
    // Counts the scene items a paint pass of the viewport region `painted` drew.
    void countRedraws(const QRegion& painted);

    // The report's lines, from what a run recorded.
    struct Record
    {
        std::vector<Frame> frames;
        std::array<std::optional<std::pair<double, double>>, phaseCount> cpu; // (cpu, wall)
        std::array<std::pair<int, double>, phaseCount> layouts{};             // (passes, seconds)
        std::array<double, phaseCount> area{}; // viewport pixels the passes painted
        QStringList spikes;
        std::vector<std::pair<QString, int>> redraws; // in the order first seen
        double interval = 1.0 / 120;                  // the frame clock's, seconds
    };
    static QStringList report(const Record& record, bool withSpikes, bool withPaint = false);

    const Record& record() const { return m_record; }
    bool recording() const { return m_recording; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Phase phaseNow() const;
    void switchPhase(Phase phase);
    void endPhase(); // adds the running phase's CPU and wall time to its totals
    void cycle(int left);
    void finish();
    void installFrameClock();
    void armFrame();
    void paintPass(const QRegion& region, const std::function<void()>& paint);
    void walk(const QGraphicsItem* item, const QRegion& painted, const QTransform& toView);
    void countRedraw(const QGraphicsItem* item);
    double now() const;
    double cpuNow() const;
    void say(const QString& line) const;

    QPointer<NotchHostingView> m_host;
    std::function<void(bool)> m_setOpen;
    std::function<bool()> m_isMoving;
    Switches m_switches;
    Services m_services;

    Record m_record;
    std::optional<double> m_lastTS;
    std::optional<double> m_awakeSince; // none while the GUI thread waits
    double m_busy = 0;                  // awake time of the frame in progress
    bool m_expanded = false;            // what the bench last asked for
    struct PhaseStart
    {
        Phase phase;
        double cpu;
        double wall;
    };
    std::optional<PhaseStart> m_phaseStart;
    bool m_recording = false;
    double m_toggledAt = 0;
    // Frames the motion has been found still, up to 2. The motion's last step
    // settles it and posts a paint that lands after that step: the first
    // still frame and its passes are still the transition's.
    int m_stillFrames = 2;
    double m_frameLayout = 0; // paint seconds of the frame in progress
    int m_paints = 0;         // paint passes while the bench is active
    // A redraw line's index by what its key is made of: class, parent's
    // class, size and caching, so that a census builds no text.
    struct RedrawKey
    {
        const QMetaObject* type = nullptr;
        const QMetaObject* parent = nullptr;
        int width = 0;
        int height = 0;
        bool cached = false;
        bool operator==(const RedrawKey&) const = default;
    };
    friend size_t qHash(const RedrawKey& k, size_t seed)
    {
        return qHashMulti(seed, k.type, k.parent, k.width, k.height, k.cached);
    }
    QHash<RedrawKey, int> m_redrawIndex;
    QHash<const QGraphicsItem*, int> m_cachePaints; // a cached item's paints at the last census
    WorkItem m_next;                                // the warm-up's end or the next open or close
    std::unique_ptr<QTimer> m_timer;
    QMetaObject::Connection m_ticks; // the shared frame clock, with the 1/120 s switch
    double m_clockStart = 0;
    long long m_frameN = 0;
    std::vector<QMetaObject::Connection> m_observers;
    bool m_filtering = false; // the application's events pass through eventFilter
};
