#pragma once

#include <QString>

#include <optional>

// The text the desktop hands any client without asking the application that
// holds it: the X11 PRIMARY selection (whatever was last selected anywhere)
// and the clipboard's plain text. Nothing here refuses a read. Each read asks
// the owner afresh and blocks the GUI thread for a bounded time.
class DesktopSelection
{
public:
    virtual ~DesktopSelection() = default;

    // The selected text; none while nothing is selected, the owner offers no
    // text, or the platform has no such selection (no X server).
    virtual std::optional<QString> primary() = 0;
    // The clipboard's plain text; none when it holds no text.
    virtual std::optional<QString> clipboard() = 0;

    // Qt's clipboard of the running platform, which speaks the X selections.
    static DesktopSelection& system();

protected:
    DesktopSelection() = default;
};
