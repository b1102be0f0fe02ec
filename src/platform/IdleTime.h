#pragma once

#include <memory>
#include <optional>

// How long the user has left the keyboard and pointer alone, as the display
// server counts it for the whole login session.
class IdleTime
{
public:
    virtual ~IdleTime() = default;

    // Seconds since the last key, click or pointer move; none when the
    // display server cannot say (no X server, no screen-saver extension).
    virtual std::optional<double> seconds() = 0;

    // The X screen-saver extension on the application's X connection, or on
    // one of its own when the application does not run on xcb.
    static std::unique_ptr<IdleTime> createSystem();

protected:
    IdleTime() = default;
};
