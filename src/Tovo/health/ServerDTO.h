#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// One of the server's jobs and the state of its last heartbeat. The server's
// state word decides everything; no freshness is computed here.
struct JobDTO
{
    QString job;
    std::optional<QString> label; // shown in place of job
    std::optional<QString> where;
    QString state; // "fresh", "late", or any other word for a fault
    std::optional<QString> lastAt;
    std::optional<QString> lastLine;

    QString title() const { return label.value_or(job); }

    static JobDTO read(const nlohmann::ordered_json& object);
    bool operator==(const JobDTO&) const = default;
};

// GET /api/_notch/beats. A job without its id or state fails the whole answer.
struct BeatsDTO
{
    QList<JobDTO> jobs;

    static BeatsDTO read(const nlohmann::ordered_json& object);
    static std::optional<BeatsDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const BeatsDTO&) const = default;
};

struct ServiceDTO
{
    std::optional<bool> configured;
    std::optional<bool> reachable;
    std::optional<QString> commit;
    std::optional<QString> reason;

    static ServiceDTO read(const nlohmann::ordered_json& object);
    bool operator==(const ServiceDTO&) const = default;
};

// GET /api/_notch/deploy: which commit each service runs. Every key may be
// missing.
struct DeployDTO
{
    struct Kesh
    {
        std::optional<QString> commit;

        static Kesh read(const nlohmann::ordered_json& object);
        bool operator==(const Kesh&) const = default;
    };
    struct App
    {
        std::optional<QString> commit;
        std::optional<bool> ok;
        std::optional<QString> line;

        static App read(const nlohmann::ordered_json& object);
        bool operator==(const App&) const = default;
    };

    std::optional<Kesh> kesh;
    std::optional<App> app;
    std::optional<ServiceDTO> assistant;
    std::optional<ServiceDTO> clients;

    static DeployDTO read(const nlohmann::ordered_json& object);
    static std::optional<DeployDTO> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const DeployDTO&) const = default;
};
