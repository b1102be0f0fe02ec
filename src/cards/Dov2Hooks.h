#pragma once

class NowPlaying;
class QObject;

// What the welcome, the essentials page and the mode hooks may ask of the
// running notch controller, which implements it.
class NotchHandle
{
public:
    virtual ~NotchHandle() = default;
    virtual void modeChanged() = 0;
    virtual NowPlaying& nowPlaying() const = 0;
};

// The steps the welcome takes on the running notch: the controller's own
// open and close, so motion, deck, pills and hit region follow.
class NotchDoor
{
public:
    virtual ~NotchDoor() = default;
    virtual bool welcomeAllowed() const = 0;
    virtual void warmUp() = 0;
    virtual void coolDown() = 0;
    virtual void openNotch() = 0;
    virtual void closeNotch() = 0;
};

// The one weak way from outside the notch to the running notch controller.
namespace Dov2Hooks {
// The registered controller while it lives; none in the diagnostic modes.
NotchHandle* controller();
// Registers `handle`, dropped again once `lifetime` is destroyed.
void setController(NotchHandle* handle, QObject* lifetime);
// The controller's door for the welcome while `lifetime` lives.
NotchDoor* door();
void setDoor(NotchDoor* door, QObject* lifetime);
} // namespace Dov2Hooks
