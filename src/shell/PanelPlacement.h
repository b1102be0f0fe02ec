#pragma once

#include "shell/ShellDoctor.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

struct ScreenInfo;

// The pure rules of where the notch panel sits and what can be wrong with it.
namespace PanelPlacement {

inline constexpr QSizeF panelSize{640, 384};

// Centred on the screen, against its top edge.
QRectF panelFrame(const QRectF& screenFrame, const QSizeF& size = panelSize);
// The screen's own notch, else one drawn 190 wide and as tall as its top bar (24 at least).
QSizeF notchSize(const ScreenInfo& screen);

struct Observed
{
    QRectF expected;              // the frame the panel should have
    std::optional<QRectF> server; // the X server's frame; none when it lists no window
    std::vector<QRectF> screens;  // every connected screen's frame
    QSizeF wantedNotch;
    QSizeF shownNotch;
    bool shouldHide = false;
    bool visible = true;
};

std::vector<ShellProblem> problems(const Observed& o);

} // namespace PanelPlacement
