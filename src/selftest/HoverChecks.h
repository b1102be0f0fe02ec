#pragma once

#include "shell/HoverIntent.h"

#include <QString>

#include <functional>
#include <optional>

// The hover group of the self-test and its stepping harness: made-up pointer
// paths fed to a fresh HoverIntent on a 1/120 s clock.
namespace SelfTest {

void hoverChecks();

// A path gives the sample at time t, or none when the pointer is silent.
using HoverPath = std::function<std::optional<PointerSample>(double t)>;

// What one scenario saw; times are feed times in seconds.
struct HoverRun
{
    std::optional<double> openT;
    std::optional<OpenKind> kind;
    std::optional<HoverDecision> opening; // the decision that opened first
    std::optional<double> closeT;
    std::optional<double> leftK; // first sample outside the open panel's reach
    std::optional<double> lastSampleT;
    double maxHint = 0;
    double maxTether = 0;
    double maxDroplet = 0;
    HoverDecision last;
    bool stalled = false; // wakes stopped moving forward
};

struct HoverScenario
{
    bool expanded = false;
    double duration = 1;
    bool gesturing = false;
    HoverIntent intent;
    bool oneWakePerStep = false;
    bool stopAtOpen = false;
};

// The screen the scenarios play on: top edge at 0 (y grows downwards), the
// notch 214 × 32 centred at x 756, the open panel 520 × 152.
inline constexpr double hoverTop = 0;
// Scenario paths are written as the recordings were taken, with y growing up
// from a screen whose top edge is at 982; this flips such a y once.
inline constexpr double hoverUp(double yUp)
{
    return 982 - yUp;
}
HoverGeometry hoverTestGeometry(bool open, bool gesturing);
// A sample at (x, yUp) at time t.
PointerSample hoverSample(double t, double x, double yUp, double dy = 0, bool button = false,
                          bool fileDrag = false, bool down = false);

HoverRun runHover(HoverScenario scenario, const HoverPath& path);
HoverRun simulate(bool expanded, double duration, bool latched, bool gesturing,
                  const HoverPath& path);

// "%.0f ms" of seconds, or an em dash for nothing.
QString hoverMs(const std::optional<double>& seconds);
QString hoverKindName(const std::optional<OpenKind>& kind);

} // namespace SelfTest
