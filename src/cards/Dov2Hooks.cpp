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

struct RegisteredDoor
{
    NotchDoor* door = nullptr;
    QPointer<QObject> lifetime;
};

RegisteredDoor& registeredDoor()
{
    static RegisteredDoor value;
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

NotchDoor* door()
{
    const RegisteredDoor& r = registeredDoor();
    return r.lifetime ? r.door : nullptr;
}

void setDoor(NotchDoor* door, QObject* lifetime)
{
    registeredDoor() = {door, lifetime};
}

} // namespace Dov2Hooks
