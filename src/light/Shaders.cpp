#include "light/Shaders.h"

#include "base/Env.h"
#include "ui/MT.h"

namespace Shaders {

std::optional<QString> metallibURL()
{
    return std::nullopt;
}

bool decide(const std::optional<QString>& env, bool hasLibrary)
{
    if (env && *env == QLatin1String("0"))
        return false;
    return hasLibrary;
}

bool available()
{
    // a function-local static: the first reader decides, racing readers wait
    static const bool value = decide(Env::value("BRISEL_SHADERS"), metallibURL().has_value());
    return value;
}

} // namespace Shaders

ShaderMode ShaderMode::of(bool shadersAvailable, bool lowPower, bool reduceMotion)
{
    if (!shadersAvailable)
        return {};
    // low power keeps the cheap per-pixel effects and drops the pointer's gloss
    return {.dither = true,
            .inkEdge = true,
            .inkBoils = !lowPower && !reduceMotion,
            .gloss = !lowPower};
}

ShaderMode ShaderMode::current()
{
    return of(Shaders::available(), MT::lowPower(), MT::reduceMotion());
}
