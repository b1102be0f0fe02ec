#include "shell/Porcelain.h"

#include "base/Defaults.h"
#include "base/Env.h"

namespace Porcelain {

Looks decide(const std::optional<QString>& styleEnv, const Defaults& defaults)
{
    Looks l;
    if (styleEnv) {
        const QString style = styleEnv->toLower();
        l.on = style == QLatin1String("porcelain");
        l.classic = !l.on && style == QLatin1String("classic");
        l.outfitStyle = !l.on && !l.classic
                        && (style == QLatin1String("night") || style == QLatin1String("outfit"));
        return l;
    }
    l.on = defaults.boolOr(QStringLiteral("style.porcelain"), false);
    l.classic = !l.on && defaults.boolOr(QStringLiteral("style.classic"), false);
    l.outfitStyle = !l.on && !l.classic && defaults.boolOr(QStringLiteral("style.outfit"), false);
    return l;
}

const Looks& looks()
{
    static const Looks value = decide(Env::value("BRISEL_STYLE"), Defaults::standard());
    return value;
}

} // namespace Porcelain
