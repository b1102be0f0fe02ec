#include "Tovo/health/DeployWatch.h"

#include "Tovo/health/HealthModel.h"
#include "base/Defaults.h"
#include "base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace {

std::optional<QString> servedCommit(const DeployDTO& deploy, DeployTarget target)
{
    switch (target) {
    case DeployTarget::app:
        return deploy.app ? deploy.app->commit : std::nullopt;
    case DeployTarget::kesh:
        return deploy.kesh ? deploy.kesh->commit : std::nullopt;
    case DeployTarget::assistant:
        return deploy.assistant ? deploy.assistant->commit : std::nullopt;
    case DeployTarget::clients:
        return deploy.clients ? deploy.clients->commit : std::nullopt;
    }
    return std::nullopt;
}

QString settingURL()
{
    return Defaults::standard()
        .string(QStringLiteral("deploy.repoURL"))
        .value_or(QStringLiteral(OMBRY_DEPLOY_REPO));
}

} // namespace

DeployWatch& DeployWatch::shared()
{
    static DeployWatch* watch = new DeployWatch({}, QCoreApplication::instance());
    return *watch;
}

DeployWatch::DeployWatch(DeployServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.repoURL)
        m_services.repoURL = settingURL;
    if (m_services.mirror.isEmpty())
        m_services.mirror = QDir(Paths::cacheDir()).filePath(QStringLiteral("repo.git"));
    if (m_services.key.isEmpty())
        m_services.key = QDir::home().filePath(QStringLiteral(".ssh/brisel-deploy"));
    if (m_services.destination.isEmpty())
        m_services.destination = QStringLiteral(OMBRY_DEPLOY_DESTINATION);
    if (!m_services.recheck)
        m_services.recheck = [] { return HealthModel::shared().check(); };
}

bool DeployWatch::hasKey() const
{
    return QFileInfo::exists(m_services.key);
}

DeployWatch::Refresh DeployWatch::refresh(const Git::Tools& tools, const QString& url,
                                          const QString& mirror,
                                          const std::optional<DeployDTO>& deploy)
{
    const auto updated = Git::updateMirror(url, mirror, tools);
    if (const auto* error = std::get_if<GitError>(&updated))
        return {.note = error->message};
    const QString head = std::get<QString>(updated);
    if (!deploy)
        return {.head = head};

    Refresh out{.head = head};
    for (const DeployTarget target : DeployTargets::all) {
        const std::optional<QString> served = servedCommit(*deploy, target);
        if (!served || served->isEmpty() || *served == QStringLiteral("-")) {
            out.beads.append({target, Bead::Unknown{QStringLiteral("does not say its commit")}});
            continue;
        }
        const auto changed = Git::changed(*served, head, mirror, tools);
        if (const auto* error = std::get_if<GitError>(&changed)) {
            out.beads.append({target, Bead::Unknown{error->message}, served});
            continue;
        }
        const auto files = DeployMap::waiting(std::get<QStringList>(changed), target).size();
        out.beads.append({target,
                          files == 0 ? Bead::State(Bead::Live{})
                                     : Bead::State(Bead::Waiting{static_cast<int>(files)}),
                          served});
    }
    return out;
}

QFuture<void> DeployWatch::check(const std::optional<DeployDTO>& deploy)
{
    return QtConcurrent::run(refresh, m_services.tools, m_services.repoURL(), m_services.mirror,
                             deploy)
        .then(this, [this](const Refresh& result) {
            if (m_head != result.head) {
                m_head = result.head;
                emit headChanged();
            }
            if (m_note != result.note) {
                m_note = result.note;
                emit noteChanged();
            }
            if (m_beads != result.beads) {
                m_beads = result.beads;
                emit beadsChanged();
            }
        });
}

QStringList DeployWatch::sshArguments(DeployTarget target) const
{
    return {QStringLiteral("-o"),   QStringLiteral("BatchMode=yes"),
            QStringLiteral("-o"),   QStringLiteral("IdentitiesOnly=yes"),
            QStringLiteral("-o"),   QStringLiteral("ConnectTimeout=8"),
            QStringLiteral("-i"),   m_services.key,
            m_services.destination, DeployTargets::raw(target)};
}

QFuture<void> DeployWatch::deploy(DeployTarget target)
{
    if (m_running || target == DeployTarget::app || !hasKey())
        return QtFuture::makeReadyFuture();
    setRunning(target);
    setTail({});

    // each line reaches the main thread as its own event, in arrival order,
    // and so before the outcome that is posted after the last of them
    const QPointer<DeployWatch> self(this);
    const Git::RunRequest request{.program = m_services.ssh,
                                  .args = sshArguments(target),
                                  .timeout = m_services.limit,
                                  .line = [self](const QString& line) {
                                      QMetaObject::invokeMethod(
                                          self, [self, line] { self->appendTail(line, true); },
                                          Qt::QueuedConnection);
                                  }};
    const auto runner = m_services.tools.runner;
    return QtConcurrent::run(
               [request, runner] { return (runner ? runner(request) : Git::run(request)).code; })
        .then(this,
              [this](int code) {
                  setRunning(std::nullopt);
                  appendTail(code == 0 ? QStringLiteral("Done.")
                                       : QStringLiteral("Stopped with code %1.").arg(code),
                             false);
                  return m_services.recheck();
              })
        .unwrap();
}

void DeployWatch::appendTail(const QString& line, bool roll)
{
    QStringList tail = m_tail;
    tail.append(line);
    if (roll && tail.size() > kTailLines)
        tail = tail.mid(tail.size() - kTailLines);
    setTail(tail);
}

void DeployWatch::setRunning(const std::optional<DeployTarget>& running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
}

void DeployWatch::setTail(const QStringList& tail)
{
    if (m_tail == tail)
        return;
    m_tail = tail;
    emit tailChanged();
}
