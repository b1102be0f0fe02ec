#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// The record a lead pill carries. Decoded by the sales records in
// Tovo/sales/LeadsDTO.cpp.
// A web enquiry as the platform sends it; its id names it in every route.
struct LeadDTO
{
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> project;
    std::optional<QString> message;
    std::optional<QString> source;
    std::optional<QString> page;
    std::optional<QString> receivedAt;
    std::optional<QString> openedAt;
    std::optional<QString> contactedAt; // absent while nobody contacted the buyer
    std::optional<bool> hasPhone;
    std::optional<bool> hasEmail;

    static LeadDTO read(const nlohmann::ordered_json& object);
    bool operator==(const LeadDTO&) const = default;
};
