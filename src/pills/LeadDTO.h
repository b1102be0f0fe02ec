#pragma once

#include <QString>

#include <optional>

// A web enquiry as the platform sends it.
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

    bool operator==(const LeadDTO&) const = default;
};
