#include "base/Essentials.h"

#include "base/Defaults.h"

#include <QCoreApplication>
#include <QPointer>

namespace Essentials {

bool flag(const QString& key)
{
    return flag(Defaults::standard(), key);
}

bool flag(const Defaults& settings, const QString& key)
{
    return settings.boolOr(key, true);
}

void setFlag(const QString& key, bool on)
{
    const bool was = flag(key);
    Defaults::standard().set(key, on);
    if (was != on)
        emit Flags::shared().flagChanged(key);
}

Flags& Flags::shared()
{
    static QPointer<Flags> instance;
    if (!instance)
        instance = new Flags(QCoreApplication::instance());
    return *instance;
}

} // namespace Essentials
