#pragma once

#include "pills/LeadDTO.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// GET /api/_notch/leads
struct LeadsDTO
{
    std::optional<bool> intake; // whether the site's enquiry intake is set up
    QList<LeadDTO> rows;        // in the server's order

    static LeadsDTO read(const nlohmann::ordered_json& object);
    static std::optional<LeadsDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const LeadsDTO&) const = default;
};

// GET /api/_notch/leads/<id>/link: the only way the buyer's number and
// address reach the notch.
struct LeadLinkDTO
{
    std::optional<QString> waLink; // a WhatsApp link to the buyer
    std::optional<QString> email;

    static LeadLinkDTO read(const nlohmann::ordered_json& object);
    static std::optional<LeadLinkDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const LeadLinkDTO&) const = default;
};
