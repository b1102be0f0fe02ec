#include "Tovo/sales/StockDTO.h"

#include "Tovo/connection/JsonDecode.h"

using namespace JsonDecode;

StockUnitDTO StockUnitDTO::read(const Json& o)
{
    return {required<QString>(o, "id"),     required<QString>(o, "name"),
            required<QString>(o, "status"), optional<double>(o, "area"),
            optional<double>(o, "price"),   optional<bool>(o, "overdue")};
}

StockFloorDTO StockFloorDTO::read(const Json& o)
{
    return {required<QString>(o, "floor"), required<QList<StockUnitDTO>>(o, "units")};
}

StockCountsDTO StockCountsDTO::read(const Json& o)
{
    return {optional<qint64>(o, "total"), optional<qint64>(o, "sold"),
            optional<qint64>(o, "available"), optional<qint64>(o, "reserved")};
}

StockProjectDTO StockProjectDTO::read(const Json& o)
{
    return {required<QString>(o, "id"), required<QString>(o, "name"),
            optional<StockCountsDTO>(o, "counts"), required<QList<StockFloorDTO>>(o, "floors"),
            required<QList<StockUnitDTO>>(o, "unplaced")};
}

StockDTO StockDTO::read(const Json& o)
{
    return {required<QList<StockProjectDTO>>(o, "projects")};
}

std::optional<StockDTO> StockDTO::fromJson(const Json& value)
{
    return decode<StockDTO>(value);
}
