#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// One clock of frames every 1/120 s for the whole process, on a grid of the
// media clock: each tick is due at a whole multiple of the interval and fires
// once, at most a millisecond late. The frame bench and the motion engine,
// each driven by a 1/120 s timer, listen to this one, so the GUI thread
// wakes once a frame for both.
class FrameTicks final : public QObject
{
    Q_OBJECT
public:
    static constexpr double interval = 1.0 / 120;

    static FrameTicks& shared();
    explicit FrameTicks(QObject* parent = nullptr);

    // Ticks from now on; again calls change nothing.
    void start();
    bool running() const { return m_timer.isActive(); }

    // The wait in whole milliseconds from `now` to the first grid time after
    // the tick `last` (its number on the grid), and that tick's number.
    struct Next
    {
        long long n = 0;
        int waitMs = 0;
    };
    static Next next(double now, long long last);

    // Media seconds; tests replace it.
    std::function<double()> clock;

signals:
    void tick();

private:
    void arm();

    QTimer m_timer;
    long long m_n = 0; // the grid number of the tick armed last
};
