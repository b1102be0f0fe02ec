#include "Tovo/sales/SitesDTO.h"

#include "Tovo/connection/JsonDecode.h"

using namespace JsonDecode;

UnlockDTO UnlockDTO::read(const Json& o)
{
    return {optional<qint64>(o, "count"), optional<ServerMoney>(o, "remaining")};
}

SiteSubDTO SiteSubDTO::read(const Json& o)
{
    return {optional<QString>(o, "name"), optional<QString>(o, "floor"),
            optional<QString>(o, "key"), optional<double>(o, "pct")};
}

SitePhaseDTO SitePhaseDTO::read(const Json& o)
{
    return {required<QString>(o, "id"),           optional<QString>(o, "name"),
            optional<QString>(o, "key"),          optional<double>(o, "pct"),
            optional<QString>(o, "plannedMonth"), optional<QList<SiteSubDTO>>(o, "subs")};
}

SiteMilestoneDTO SiteMilestoneDTO::read(const Json& o)
{
    return {optional<QString>(o, "phase"), optional<QString>(o, "step"),
            optional<QString>(o, "plannedMonth"), optional<UnlockDTO>(o, "unlockable")};
}

SiteProjectDTO SiteProjectDTO::read(const Json& o)
{
    return {required<QString>(o, "id"),
            optional<QString>(o, "name"),
            optional<double>(o, "progress"),
            optional<bool>(o, "hasPlan"),
            optional<QList<SitePhaseDTO>>(o, "phases"),
            optional<SiteMilestoneDTO>(o, "nextMilestone"),
            optional<QString>(o, "link")};
}

SitesDTO SitesDTO::read(const Json& o)
{
    return {required<QList<SiteProjectDTO>>(o, "projects")};
}

std::optional<SitesDTO> SitesDTO::fromJson(const Json& value)
{
    return decode<SitesDTO>(value);
}
