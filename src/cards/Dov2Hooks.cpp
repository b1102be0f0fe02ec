#include "cards/Dov2Hooks.h"

#include <QObject>
#include <QPointer>

namespace Dov2Hooks {
namespace {

struct Registered
{
    NotchHandle* handle = nullptr;
    QPointer<QObject> lifetime;
};

Registered& registered()
{
    static Registered value;
    return value;
}

} // namespace

NotchHandle* controller()
{
    const Registered& r = registered();
    return r.lifetime ? r.handle : nullptr;
}

void setController(NotchHandle* handle, QObject* lifetime)
{
    registered() = {handle, lifetime};
}

} // namespace Dov2Hooks
