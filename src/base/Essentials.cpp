#include "base/Essentials.h"

#include "base/Defaults.h"

namespace Essentials {

bool flag(const QString& key)
{
    return Defaults::standard().boolOr(key, true);
}

} // namespace Essentials
