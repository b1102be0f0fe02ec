#pragma once

#include <QString>

#include <optional>

// The frame bench's switch, read where the notch acts on it: the controller
// skips its start-up openings and times its steps while a bench runs.
namespace BenchSwitch {
// BRISEL_BENCH as a count of open/close cycles: a decimal integer above 0
// (an optional "+", digits only), else none.
std::optional<int> parseCycles(const QString& text);
// The variable, read once.
std::optional<int> cycles();
// Whether a bench has started in this process; never cleared.
bool active();
void setActive();
} // namespace BenchSwitch
