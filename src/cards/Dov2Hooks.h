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

// The one weak way from outside the notch to the running notch controller.
namespace Dov2Hooks {
// The registered controller while it lives; none in the diagnostic modes.
NotchHandle* controller();
// Registers `handle`, dropped again once `lifetime` is destroyed.
void setController(NotchHandle* handle, QObject* lifetime);
} // namespace Dov2Hooks
