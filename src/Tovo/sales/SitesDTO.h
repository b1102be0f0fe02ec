#pragma once

#include "pills/SitePill.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// GET /api/_notch/sites: the construction projects as the platform plans
// them. Keys not named here are ignored; a missing required key or a value
// of the wrong type makes the whole answer unreadable.

// One sub-step of a phase; one with a floor is one floor of the tower.
struct SiteSubDTO
{
    std::optional<QString> name;
    std::optional<QString> floor; // a label such as "0" or "2", never parsed
    std::optional<QString> key;
    std::optional<double> pct; // percent

    static SiteSubDTO read(const nlohmann::ordered_json& object);
    bool operator==(const SiteSubDTO&) const = default;
};

struct SitePhaseDTO
{
    QString id;
    std::optional<QString> name;
    std::optional<QString> key; // "slab…" marks the concrete phase, whose sub-steps are the floors
    std::optional<double> pct;  // percent
    std::optional<QString> plannedMonth;   // "YYYY-MM"
    std::optional<QList<SiteSubDTO>> subs; // bottom floor first

    static SitePhaseDTO read(const nlohmann::ordered_json& object);
    bool operator==(const SitePhaseDTO&) const = default;
};

// The next step whose completion makes payments due.
struct SiteMilestoneDTO
{
    std::optional<QString> phase;
    std::optional<QString> step;
    std::optional<QString> plannedMonth; // "YYYY-MM"
    std::optional<UnlockDTO> unlockable;

    static SiteMilestoneDTO read(const nlohmann::ordered_json& object);
    bool operator==(const SiteMilestoneDTO&) const = default;
};

struct SiteProjectDTO
{
    QString id;
    std::optional<QString> name;
    std::optional<double> progress; // percent of the whole project
    std::optional<bool> hasPlan;
    std::optional<QList<SitePhaseDTO>> phases; // absent or empty: no plan entered
    std::optional<SiteMilestoneDTO> nextMilestone;
    std::optional<QString> link; // a path below the web app's root

    static SiteProjectDTO read(const nlohmann::ordered_json& object);
    bool operator==(const SiteProjectDTO&) const = default;
};

struct SitesDTO
{
    QList<SiteProjectDTO> projects; // in the server's order

    static SitesDTO read(const nlohmann::ordered_json& object);
    static std::optional<SitesDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const SitesDTO&) const = default;
};
