#include "shell/PanelPlacement.h"

#include "shell/Displays.h"

#include <cmath>

namespace PanelPlacement {

QRectF panelFrame(const QRectF& screenFrame, const QSizeF& size)
{
    return QRectF(screenFrame.center().x() - size.width() / 2, screenFrame.top(), size.width(),
                  size.height());
}

QSizeF notchSize(const ScreenInfo& screen)
{
    if (screen.notch)
        return *screen.notch;
    return QSizeF(190, std::max(screen.menuBarH, 24.0));
}

std::vector<ShellProblem> problems(const Observed& o)
{
    std::vector<ShellProblem> out;
    if (o.shouldHide) {
        if (o.visible)
            out.push_back(ShellProblem::shownButNotWanted);
        return out;
    }
    if (!o.server) {
        if (o.visible)
            out.push_back(ShellProblem::notInWindowList);
    } else {
        const QRectF& s = *o.server;
        if (std::abs(s.x() - o.expected.x()) > 1 || std::abs(s.y() - o.expected.y()) > 1)
            out.push_back(ShellProblem::misplaced);
        if (std::abs(s.width() - o.expected.width()) > 1 ||
            std::abs(s.height() - o.expected.height()) > 1)
            out.push_back(ShellProblem::wrongSize);
    }
    const bool onSomeScreen = std::any_of(o.screens.begin(), o.screens.end(), [&](const QRectF& f) {
        return f.intersects(o.expected);
    });
    if (!onSomeScreen)
        out.push_back(ShellProblem::offScreen);
    if (std::abs(o.wantedNotch.width() - o.shownNotch.width()) > 0.5 ||
        std::abs(o.wantedNotch.height() - o.shownNotch.height()) > 0.5)
        out.push_back(ShellProblem::notchSize);
    if (!o.visible)
        out.push_back(ShellProblem::hiddenButWanted);
    return out;
}

} // namespace PanelPlacement
