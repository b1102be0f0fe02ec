#include "base/Essentials.h"

#include "base/Defaults.h"

namespace Essentials {

bool flag(const QString& key)
{
    return flag(Defaults::standard(), key);
}

bool flag(const Defaults& settings, const QString& key)
{
    return settings.boolOr(key, true);
}

} // namespace Essentials
