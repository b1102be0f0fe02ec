#include "Tovo/health/HealthModel.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/health/DeployWatch.h"
#include "Tovo/health/NetProbe.h"
#include "privacy/Ririrad.h"

#include <QCoreApplication>

namespace {

constexpr double kProbeTimeout = 3;
constexpr double kHealthTimeout = 6;
constexpr double kReadTimeout = 8;

class SystemProbes final : public HealthProbes
{
public:
    QFuture<bool> tcp(const QString& host, quint16 port, double timeout, QObject* context) override
    {
        return NetProbe::tcp(host, port, timeout, context);
    }
    bool tailscaleUp() override { return NetProbe::tailscaleUp(); }
};

std::optional<bool> watcherLocal()
{
    const Ririrad& watcher = Ririrad::shared();
    if (!watcher.netSeen())
        return std::nullopt;
    return watcher.wifiUp() || watcher.wiredUp();
}

} // namespace

std::shared_ptr<HealthProbes> HealthProbes::createSystem()
{
    return std::make_shared<SystemProbes>();
}

HealthModel& HealthModel::shared()
{
    static HealthModel* model = new HealthModel({}, QCoreApplication::instance());
    return *model;
}

HealthModel::HealthModel(HealthServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.probes)
        m_services.probes = HealthProbes::createSystem();
    if (!m_services.local)
        m_services.local = watcherLocal;
    if (!m_services.internet)
        m_services.internet = HealthEndpoints::configuredInternet;
    if (!m_services.dns)
        m_services.dns = HealthEndpoints::configuredDns;
    if (!m_services.deployCheck)
        m_services.deployCheck = [](const std::optional<DeployDTO>& deploy) {
            return DeployWatch::shared().check(deploy);
        };
}

HealthModel::~HealthModel()
{
    for (const auto& waiter : m_running + m_queued)
        waiter->finish();
}

TovoHub& HealthModel::hub() const
{
    return m_services.hub ? *m_services.hub : TovoHub::shared();
}

QFuture<void> HealthModel::check()
{
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    if (m_checking) {
        m_queued.append(waiter);
        return waiter->future();
    }
    m_running.append(waiter);
    startRun();
    return waiter->future();
}

void HealthModel::startRun()
{
    setChecking(true);
    setLinks({});
    setLink(&NetLinks::local, m_services.local());
    probeOutside();
}

// The internet and DNS probes run together; DNS counts only past a working internet.
void HealthModel::probeOutside()
{
    const auto internet = m_services.internet();
    const auto dns = m_services.dns();
    auto none = [] { return QtFuture::makeReadyFuture(std::optional<bool>()); };
    auto probe = [this](const HealthEndpoint& end) {
        return m_services.probes->tcp(end.host, end.port, kProbeTimeout, this)
            .then(this, [](bool up) { return std::optional<bool>(up); });
    };
    QFuture<std::optional<bool>> outside = internet ? probe(*internet) : none();
    QFuture<std::optional<bool>> named = dns ? probe(*dns) : none();
    outside
        .then(this,
              [this, named](std::optional<bool> up) mutable {
                  setLink(&NetLinks::internet, up);
                  return named;
              })
        .unwrap()
        .then(this, [this](std::optional<bool> resolved) {
            if (m_links.internet != false)
                setLink(&NetLinks::dns, resolved);
            probeTunnel();
        });
}

void HealthModel::probeTunnel()
{
    setLink(&NetLinks::tailscale, m_services.probes->tailscaleUp());
    if (m_links.tailscale != true) {
        readServer();
        return;
    }
    const TovoBase& base = hub().base();
    m_services.probes->tcp(base.host, base.port, kProbeTimeout, this)
        .then(this,
              [this](bool up) {
                  setLink(&NetLinks::server, up);
                  if (!up)
                      return QtFuture::makeReadyFuture(std::optional<bool>());
                  return askKesh(hub().client(), this).then(this, [](bool answered) {
                      return std::optional<bool>(answered);
                  });
              })
        .unwrap()
        .then(this, [this](std::optional<bool> kesh) {
            setLink(&NetLinks::kesh, kesh);
            readServer();
        });
}

QFuture<bool> HealthModel::askKesh(KeshClient& client, QObject* context)
{
    return client
        .callRaw(QStringLiteral("GET"), QStringLiteral("/health"), std::nullopt, std::nullopt,
                 kHealthTimeout)
        .then(context, [](const SendResult& sent) {
            const auto* response = std::get_if<HTTPResponse>(&sent);
            return response && response->status >= 200 && response->status <= 299;
        });
}

void HealthModel::readServer()
{
    TovoHub& tovo = hub();
    if (!tovo.session() || tovo.status().kind != TovoStatus::Kind::signedIn) {
        setNote(QStringLiteral("Sign in to TOVO to see the server's jobs"));
        endRun();
        return;
    }
    if (!tovo.features().contains(QStringLiteral("deploy"))) {
        setNote(QStringLiteral("Server not updated yet"));
        endRun();
        return;
    }
    setNote(std::nullopt);
    const QString token = tovo.session()->token;
    KeshClient& client = tovo.client();
    client.fetch<BeatsDTO>(QStringLiteral("/api/_notch/beats"), token, std::nullopt, kReadTimeout)
        .then(this,
              [this, &client, token](const TovoFetch<BeatsDTO>& beats) {
                  if (const auto* ok = std::get_if<TovoFetched<BeatsDTO>>(&beats))
                      setJobs(ok->record.jobs);
                  return client.fetch<DeployDTO>(QStringLiteral("/api/_notch/deploy"), token,
                                                 std::nullopt, kReadTimeout);
              })
        .unwrap()
        .then(this,
              [this](const TovoFetch<DeployDTO>& deploy) {
                  if (const auto* ok = std::get_if<TovoFetched<DeployDTO>>(&deploy))
                      setDeploy(ok->record);
                  return m_services.deployCheck(m_deploy);
              })
        .unwrap()
        .then(this, [this] { endRun(); });
}

void HealthModel::endRun()
{
    for (const auto& waiter : std::exchange(m_running, {}))
        waiter->finish();
    if (m_queued.isEmpty()) {
        setChecking(false);
        return;
    }
    m_running = std::exchange(m_queued, {});
    startRun();
}

void HealthModel::setLink(std::optional<bool> NetLinks::*link, std::optional<bool> verdict)
{
    NetLinks links = m_links;
    links.*link = verdict;
    setLinks(links);
}

void HealthModel::setLinks(const NetLinks& links)
{
    if (m_links == links)
        return;
    m_links = links;
    emit linksChanged();
}

void HealthModel::setJobs(const std::optional<QList<JobDTO>>& jobs)
{
    if (m_jobs == jobs)
        return;
    m_jobs = jobs;
    emit jobsChanged();
}

void HealthModel::setDeploy(const std::optional<DeployDTO>& deploy)
{
    // every read notifies: the deploy watch compares afresh
    m_deploy = deploy;
    emit deployChanged();
}

void HealthModel::setNote(const std::optional<QString>& note)
{
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
}

void HealthModel::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    emit checkingChanged();
}
