#include "Tovo/connection/NameIndexDTO.h"

#include "Tovo/connection/JsonDecode.h"

using namespace JsonDecode;

NameIndexDTO::Project NameIndexDTO::Project::read(const Json& o)
{
    return {required<QString>(o, "id"), optional<QString>(o, "name")};
}

NameIndexDTO::Unit NameIndexDTO::Unit::read(const Json& o)
{
    return {required<QString>(o, "id"), optional<QString>(o, "name"), optional<QString>(o, "ref"),
            optional<QString>(o, "projectId")};
}

NameIndexDTO::Sale NameIndexDTO::Sale::read(const Json& o)
{
    return {required<QString>(o, "id"), optional<QString>(o, "clientId"),
            optional<QString>(o, "unitId"), optional<QString>(o, "projectId")};
}

NameIndexDTO NameIndexDTO::read(const Json& o)
{
    return {optional<QList<Project>>(o, "projects"), optional<QList<Unit>>(o, "units"),
            optional<QList<Client>>(o, "clients"), optional<QList<Sale>>(o, "sales")};
}

std::optional<QString> NameIndexDTO::unitName(const QString& clientId) const
{
    if (!sales || !units)
        return std::nullopt;
    for (const Sale& sale : *sales) {
        if (sale.clientId != clientId || !sale.unitId)
            continue;
        for (const Unit& unit : *units)
            if (unit.id == *sale.unitId)
                return unit.name;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<NameIndexDTO> NameIndexDTO::fromJson(const Json& value)
{
    return decode<NameIndexDTO>(value);
}
