#pragma once

#include "Tovo/health/HealthEndpoints.h"
#include "Tovo/health/NetLinks.h"
#include "Tovo/health/ServerDTO.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>

class KeshClient;
class TovoHub;

// The probes the chain makes; tests give fakes.
class HealthProbes
{
public:
    virtual ~HealthProbes() = default;
    // Finishes on `context`'s thread.
    virtual QFuture<bool> tcp(const QString& host, quint16 port, double timeout,
                              QObject* context) = 0;
    virtual bool tailscaleUp() = 0;

    static std::shared_ptr<HealthProbes> createSystem();

protected:
    HealthProbes() = default;
};

struct HealthServices
{
    std::shared_ptr<HealthProbes> probes;       // the system's when empty
    TovoHub* hub = nullptr;                     // the shared hub when null
    std::function<std::optional<bool>()> local; // the power-cut watcher's links when empty
    std::function<std::optional<HealthEndpoint>()> internet; // the setting when empty
    std::function<std::optional<HealthEndpoint>()> dns;      // the setting when empty
    // The deploy watch, given the deploy record as it stands after a read;
    // the shared one when empty.
    std::function<QFuture<void>(const std::optional<DeployDTO>&)> deployCheck;
};

// Where the road from this computer to the Kesh server breaks, link by link,
// then the server's jobs and deploy record. Runs only when asked.
class HealthModel : public QObject
{
    Q_OBJECT
public:
    static HealthModel& shared();
    explicit HealthModel(HealthServices services, QObject* parent = nullptr);
    ~HealthModel() override;

    const NetLinks& links() const { return m_links; }
    const std::optional<QList<JobDTO>>& jobs() const { return m_jobs; }
    const std::optional<DeployDTO>& deploy() const { return m_deploy; }
    const std::optional<QString>& note() const { return m_note; }
    bool checking() const { return m_checking; }

    // Runs the chain and the server read. Asked for during a run, one more run
    // follows it, and the future finishes with that one.
    QFuture<void> check();

    // "GET /health" through the client's route proof and transport: a 2xx is true.
    static QFuture<bool> askKesh(KeshClient& client, QObject* context);

signals:
    void linksChanged();
    void jobsChanged();
    void deployChanged();
    void noteChanged();
    void checkingChanged();

private:
    using Waiters = QList<std::shared_ptr<QPromise<void>>>;

    void startRun();
    void probeOutside();
    void probeTunnel();
    void readServer();
    void endRun();

    TovoHub& hub() const;
    void setLink(std::optional<bool> NetLinks::*link, std::optional<bool> verdict);
    void setLinks(const NetLinks& links);
    void setJobs(const std::optional<QList<JobDTO>>& jobs);
    void setDeploy(const std::optional<DeployDTO>& deploy);
    void setNote(const std::optional<QString>& note);
    void setChecking(bool checking);

    HealthServices m_services;
    NetLinks m_links;
    std::optional<QList<JobDTO>> m_jobs;
    std::optional<DeployDTO> m_deploy;
    std::optional<QString> m_note;
    bool m_checking = false;
    Waiters m_running; // callers of the run under way
    Waiters m_queued;  // callers of the one run that follows it
};
