#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

// Which microphone to try.
namespace MicRules {

// The inputs to try, in order; none stands for the server's default input:
// the built-in microphone when one is known, then, unless `builtInOnly`, the
// default. With `builtInOnly` and no built-in microphone nothing is tried.
std::vector<std::optional<quint32>> tries(std::optional<quint32> builtIn, bool builtInOnly);

} // namespace MicRules
