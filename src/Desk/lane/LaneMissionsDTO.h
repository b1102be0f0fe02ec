#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

// The platform's AI missions, as GET "/api/_notch/missions" answers; keys not
// listed are ignored.
struct LaneMissionsDTO
{
    struct Running
    {
        std::optional<QString> id;
        std::optional<QString> since;     // ISO 8601
        std::optional<QString> timeoutAt; // ISO 8601, with or without fractional seconds
        bool operator==(const Running&) const = default;
    };
    struct Count
    {
        std::optional<qint64> count;
        bool operator==(const Count&) const = default;
    };
    using Queued = Count;
    using Drafts = Count;
    struct Recent
    {
        QString id;
        std::optional<QString> title;  // may name a buyer
        std::optional<QString> status; // the server's status word
        std::optional<QString> finishedAt;
        bool operator==(const Recent&) const = default;
    };

    std::optional<Running> running;
    std::optional<Queued> queued;
    std::vector<Recent> recent; // in the server's order
    std::optional<Drafts> drafts;

    // Strict: a missing "recent" or "id", or a value of another type, gives none.
    static std::optional<LaneMissionsDTO> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const LaneMissionsDTO&) const = default;
};
