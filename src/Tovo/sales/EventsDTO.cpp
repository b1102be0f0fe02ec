#include "Tovo/sales/EventsDTO.h"

#include "Tovo/connection/JsonDecode.h"

using namespace JsonDecode;

NotchEventDTO NotchEventDTO::read(const Json& o)
{
    return {required<QString>(o, "kind"), optional<QString>(o, "phase"),
            optional<QString>(o, "step"), optional<QString>(o, "project"),
            optional<UnlockDTO>(o, "unlockable")};
}

EventsDTO EventsDTO::read(const Json& o)
{
    return {optional<qint64>(o, "head"), optional<bool>(o, "reset"),
            required<QList<NotchEventDTO>>(o, "events")};
}

std::optional<EventsDTO> EventsDTO::fromJson(const Json& value)
{
    return decode<EventsDTO>(value);
}
