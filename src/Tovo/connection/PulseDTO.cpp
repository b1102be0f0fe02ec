#include "Tovo/connection/PulseDTO.h"

#include "Tovo/connection/JsonDecode.h"

using namespace JsonDecode;

PulseDTO::Worst PulseDTO::Worst::read(const Json& o)
{
    return {optional<QString>(o, "clientId"),   optional<QString>(o, "name"),
            optional<ServerMoney>(o, "amount"), optional<qint64>(o, "days"),
            optional<QString>(o, "unit"),       optional<QString>(o, "project")};
}

PulseDTO::Overdue PulseDTO::Overdue::read(const Json& o)
{
    return {optional<qint64>(o, "count"), optional<qint64>(o, "clients"),
            optional<ServerMoney>(o, "amount"), optional<Worst>(o, "worst")};
}

PulseDTO::Due PulseDTO::Due::read(const Json& o)
{
    return {optional<qint64>(o, "count"), optional<ServerMoney>(o, "amount")};
}

PulseDTO::Waiting PulseDTO::Waiting::read(const Json& o)
{
    return {optional<qint64>(o, "replies"), optional<qint64>(o, "approvals"),
            optional<qint64>(o, "aiDrafts"), optional<qint64>(o, "enquiries"),
            optional<qint64>(o, "promisesDue")};
}

PulseDTO PulseDTO::read(const Json& o)
{
    return {optional<QString>(o, "today"),    optional<QString>(o, "turnsOverdueAt"),
            optional<ServerMoney>(o, "cash"), optional<Overdue>(o, "overdue"),
            optional<Due>(o, "dueToday"),     optional<Due>(o, "week"),
            optional<Waiting>(o, "waiting"),  optional<QMap<QString, QString>>(o, "reasons")};
}

std::optional<PulseDTO> PulseDTO::fromJson(const Json& value)
{
    return decode<PulseDTO>(value);
}
