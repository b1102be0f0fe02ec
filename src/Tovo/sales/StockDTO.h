#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// GET /api/_notch/stock: every project's units, floor by floor. Keys not
// named here are ignored; a missing required key or a value of the wrong
// type makes the whole answer unreadable.

struct StockUnitDTO
{
    QString id;
    QString name;                // the unit's code as people know it
    QString status;              // "available", "reserved", "sold", or any other word as it came
    std::optional<double> area;  // m²
    std::optional<double> price; // US dollars
    std::optional<bool> overdue; // its sale is marked overdue

    static StockUnitDTO read(const nlohmann::ordered_json& object);
    bool operator==(const StockUnitDTO&) const = default;
};

struct StockFloorDTO
{
    QString floor; // "7", "12", or "gf" for the ground floor
    QList<StockUnitDTO> units;

    static StockFloorDTO read(const nlohmann::ordered_json& object);
    bool operator==(const StockFloorDTO&) const = default;
};

struct StockCountsDTO
{
    std::optional<qint64> total; // read, shown nowhere
    std::optional<qint64> sold;
    std::optional<qint64> available;
    std::optional<qint64> reserved;

    static StockCountsDTO read(const nlohmann::ordered_json& object);
    bool operator==(const StockCountsDTO&) const = default;
};

struct StockProjectDTO
{
    QString id;
    QString name;
    std::optional<StockCountsDTO> counts;
    QList<StockFloorDTO> floors;
    QList<StockUnitDTO> unplaced; // units of no floor

    static StockProjectDTO read(const nlohmann::ordered_json& object);
    bool operator==(const StockProjectDTO&) const = default;
};

struct StockDTO
{
    QList<StockProjectDTO> projects; // in the server's order

    static StockDTO read(const nlohmann::ordered_json& object);
    static std::optional<StockDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const StockDTO&) const = default;
};
