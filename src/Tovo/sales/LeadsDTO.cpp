#include "Tovo/sales/LeadsDTO.h"

#include "Tovo/connection/JsonDecode.h"

using namespace JsonDecode;

LeadDTO LeadDTO::read(const Json& o)
{
    return {required<qint64>(o, "id"),           optional<QString>(o, "name"),
            optional<QString>(o, "project"),     optional<QString>(o, "message"),
            optional<QString>(o, "source"),      optional<QString>(o, "page"),
            optional<QString>(o, "receivedAt"),  optional<QString>(o, "openedAt"),
            optional<QString>(o, "contactedAt"), optional<bool>(o, "hasPhone"),
            optional<bool>(o, "hasEmail")};
}

LeadsDTO LeadsDTO::read(const Json& o)
{
    return {optional<bool>(o, "intake"), required<QList<LeadDTO>>(o, "rows")};
}

std::optional<LeadsDTO> LeadsDTO::fromJson(const Json& value)
{
    return decode<LeadsDTO>(value);
}

LeadLinkDTO LeadLinkDTO::read(const Json& o)
{
    return {optional<QString>(o, "waLink"), optional<QString>(o, "email")};
}

std::optional<LeadLinkDTO> LeadLinkDTO::fromJson(const Json& value)
{
    return decode<LeadLinkDTO>(value);
}
