#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// GET /api/_notch/index: the platform's names of projects, units, clients and
// sales. Every list may be absent; keys the notch does not read are ignored.
struct NameIndexDTO
{
    struct Project
    {
        QString id;
        std::optional<QString> name;

        static Project read(const nlohmann::ordered_json& object);
        bool operator==(const Project&) const = default;
    };
    using Client = Project; // the same shape
    struct Unit
    {
        QString id;
        std::optional<QString> name;
        std::optional<QString> ref;
        std::optional<QString> projectId;

        static Unit read(const nlohmann::ordered_json& object);
        bool operator==(const Unit&) const = default;
    };
    struct Sale
    {
        QString id;
        std::optional<QString> clientId;
        std::optional<QString> unitId;
        std::optional<QString> projectId;

        static Sale read(const nlohmann::ordered_json& object);
        bool operator==(const Sale&) const = default;
    };

    std::optional<QList<Project>> projects;
    std::optional<QList<Unit>> units;
    std::optional<QList<Client>> clients;
    std::optional<QList<Sale>> sales;

    // The name of the unit of the client's first sale that names a unit; none
    // when that sale's unit is not listed (later sales are not tried).
    std::optional<QString> unitName(const QString& clientId) const;

    static NameIndexDTO read(const nlohmann::ordered_json& object);
    static std::optional<NameIndexDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const NameIndexDTO&) const = default;
};
