#pragma once

#include "base/ServerMoney.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// The records a site pill carries. Decoded beside the construction records,
// in Tovo/sales/SitesDTO.cpp.

// Payment calls made due by a construction step.
struct UnlockDTO
{
    std::optional<qint64> count;
    std::optional<ServerMoney> remaining; // their sum, as the server computes it

    static UnlockDTO read(const nlohmann::ordered_json& object);
    bool operator==(const UnlockDTO&) const = default;
};

// The pill of a construction-site event.
struct SitePill
{
    QString title; // "Floor 4 done"
    std::optional<QString> project;
    std::optional<UnlockDTO> unlock;

    bool operator==(const SitePill&) const = default;
};
