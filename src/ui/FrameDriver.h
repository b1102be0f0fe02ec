#pragma once

#include <QAnimationDriver>
#include <QTimer>

// Runs the toolkit's animations (fades, card changes, press styles) on the
// notch's frames: while the motion steps, each of its frames advances them
// too, so an animation beside it costs no wake and no paint of its own.
// Once frames stop coming, a timer at the toolkit's usual 60 Hz steps them
// instead.
class FrameDriver final : public QAnimationDriver
{
    Q_OBJECT
public:
    // Puts the driver in place for the calling thread's animations, for
    // good; again calls change nothing.
    static void installOnce();
    // A frame of the motion, which comes every `intervalMs`, was worked out:
    // the animations step with it, to be painted in the same pass. Nothing
    // when the driver is not installed or nothing runs.
    static void frame(int intervalMs);
    // Whether the driver's own timer is set to step the animations.
    static bool stepping();

protected:
    void start() override;
    void stop() override;

private:
    FrameDriver();
    static FrameDriver*& current();

    QTimer m_timer; // steps the animations between the motion's frames
};
