#include "Desk/audio/MicRules.h"

namespace MicRules {

std::vector<std::optional<quint32>> tries(std::optional<quint32> builtIn, bool builtInOnly)
{
    std::vector<std::optional<quint32>> out;
    if (builtIn)
        out.push_back(builtIn);
    if (!builtInOnly)
        out.push_back(std::nullopt);
    return out;
}

} // namespace MicRules
