#pragma once

#include "base/ServerMoney.h"

#include <QMap>
#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// The day's figures of GET /api/_notch/pulse. Every field may be missing;
// times and dates stay the server's texts.
struct PulseDTO
{
    struct Worst // the most overdue buyer
    {
        std::optional<QString> clientId;
        std::optional<QString> name;
        std::optional<ServerMoney> amount;
        std::optional<qint64> days; // days late
        std::optional<QString> unit;
        std::optional<QString> project;

        static Worst read(const nlohmann::ordered_json& object);
        bool operator==(const Worst&) const = default;
    };

    struct Overdue
    {
        std::optional<qint64> count;   // overdue payments
        std::optional<qint64> clients; // buyers concerned
        std::optional<ServerMoney> amount;
        std::optional<Worst> worst;

        static Overdue read(const nlohmann::ordered_json& object);
        bool operator==(const Overdue&) const = default;
    };

    struct Due
    {
        std::optional<qint64> count;
        std::optional<ServerMoney> amount;

        static Due read(const nlohmann::ordered_json& object);
        bool operator==(const Due&) const = default;
    };

    struct Waiting // the server's counts of what waits for the user
    {
        std::optional<qint64> replies;
        std::optional<qint64> approvals;
        std::optional<qint64> aiDrafts;
        std::optional<qint64> enquiries;
        std::optional<qint64> promisesDue;

        static Waiting read(const nlohmann::ordered_json& object);
        bool operator==(const Waiting&) const = default;
    };

    std::optional<QString> today;          // the server's date of the figures
    std::optional<QString> turnsOverdueAt; // ISO 8601 as sent
    std::optional<ServerMoney> cash;       // received today
    std::optional<Overdue> overdue;
    std::optional<Due> dueToday;
    std::optional<Due> week;
    std::optional<Waiting> waiting;
    std::optional<QMap<QString, QString>> reasons;

    static PulseDTO read(const nlohmann::ordered_json& object);
    // Nothing when a field has the wrong type or the value is not an object.
    static std::optional<PulseDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const PulseDTO&) const = default;
};
