#pragma once

#include "pills/SitePill.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// GET /api/_notch/events: the platform's business events after a position.
// Keys not named here are ignored; a missing required key or a value of the
// wrong type makes the whole answer unreadable.

struct NotchEventDTO
{
    QString kind; // "phase.done" and "sale.recorded" are acted on
    std::optional<QString> phase;
    std::optional<QString> step; // the step completed, such as a floor's concrete
    std::optional<QString> project;
    std::optional<UnlockDTO> unlockable; // the payment calls it makes due

    static NotchEventDTO read(const nlohmann::ordered_json& object);
    bool operator==(const NotchEventDTO&) const = default;
};

struct EventsDTO
{
    std::optional<qint64> head;  // the position after these events; the next read asks from it
    std::optional<bool> reset;   // the server restarted its numbering: these are a new baseline
    QList<NotchEventDTO> events; // oldest first

    static EventsDTO read(const nlohmann::ordered_json& object);
    static std::optional<EventsDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const EventsDTO&) const = default;
};
