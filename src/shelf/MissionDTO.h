#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// GET /api/_notch/missions/<id>: one reading queued on the server.
struct MissionDTO
{
    QString id;
    std::optional<QString> status;   // the server's word; not read
    std::optional<qint64> queueRank; // while it waits
    std::optional<QString> finishedAt;
    std::optional<QString> error;   // the mission failed; shown as is
    std::optional<QString> lecture; // the reading
    std::optional<QString> link;    // a path in the platform's web application

    static MissionDTO read(const nlohmann::ordered_json& object);
    // None when "id" is missing or a value has the wrong type.
    static std::optional<MissionDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const MissionDTO&) const = default;
};
