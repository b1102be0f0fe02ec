#pragma once

#include "base/ServerMoney.h"

#include <QString>

#include <optional>

// Payment calls made due by a construction step.
struct UnlockDTO
{
    std::optional<qint64> count;
    std::optional<ServerMoney> remaining;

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
