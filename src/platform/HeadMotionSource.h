#pragma once

#include <functional>
#include <memory>
#include <optional>

// The attitude of the wearer's head as a unit quaternion in the head's frame:
// x to the wearer's right, y forward, z up.
struct HeadAttitude
{
    double w = 1;
    double x = 0;
    double y = 0;
    double z = 0;

    bool operator==(const HeadAttitude&) const = default;
};

// One motion update: its timestamp on the source's clock, in seconds, and the
// reading it carries, if any.
struct HeadMotionUpdate
{
    double t = 0;
    std::optional<HeadAttitude> attitude;
};

// Head motion reported by headphones that sense it. Every call and every
// update is on the GUI thread.
class HeadMotionSource
{
public:
    enum class Authorization { notAsked, granted, refused };
    using Handler = std::function<void(const HeadMotionUpdate&)>;
    using Factory = std::function<std::unique_ptr<HeadMotionSource>()>;

    virtual ~HeadMotionSource() = default;

    // The factory in force; tests replace it. Linux has no headphone motion:
    // the system's source is never available.
    static Factory& factory();
    static std::unique_ptr<HeadMotionSource> create();

    virtual bool available() const = 0;
    virtual Authorization authorization() const = 0;
    // Raises the system's permission prompt when it was never answered.
    virtual void ask() = 0;
    // Updates go to `handler` until stop; a second start replaces the handler.
    virtual void start(Handler handler) = 0;
    virtual void stop() = 0;

protected:
    HeadMotionSource() = default;
};
