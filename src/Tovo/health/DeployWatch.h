#pragma once

#include "Tovo/health/DeployMap.h"
#include "Tovo/health/Git.h"
#include "Tovo/health/ServerDTO.h"

#include <QFuture>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

struct DeployServices
{
    Git::Tools tools;
    QString ssh = QStringLiteral("/usr/bin/ssh");
    std::function<QString()> repoURL; // "deploy.repoURL", else the build default
    QString mirror;                   // the cache folder's repo.git when empty
    QString key;                      // ~/.ssh/brisel-deploy when empty
    QString destination;              // the build default when empty
    double limit = 1800;              // s a remote deploy may take
    // Runs the health chain again after a deploy; the shared model's when empty.
    std::function<QFuture<void>()> recheck;
};

// Whether main has reached each service: a mirror of main, the commit each
// service runs, and the files that changed between the two. Holds the remote
// deploy of one service at a time.
class DeployWatch : public QObject
{
    Q_OBJECT
public:
    static DeployWatch& shared();
    explicit DeployWatch(DeployServices services, QObject* parent = nullptr);

    const std::optional<QString>& head() const { return m_head; }
    const QList<Bead>& beads() const { return m_beads; }
    const std::optional<QString>& note() const { return m_note; }
    const std::optional<DeployTarget>& running() const { return m_running; }
    const QStringList& tail() const { return m_tail; }
    bool hasKey() const; // read afresh every time

    // Refreshes the mirror and the beads for this deploy record.
    QFuture<void> check(const std::optional<DeployDTO>& deploy);
    // The server's own deploy of one service, then the health chain again.
    QFuture<void> deploy(DeployTarget target);

    QStringList sshArguments(DeployTarget target) const;
    QString destination() const { return m_services.destination; }

    static constexpr int kTailLines = 3;

signals:
    void headChanged();
    void beadsChanged();
    void noteChanged();
    void runningChanged();
    void tailChanged();

private:
    struct Refresh
    {
        std::optional<QString> head;
        std::optional<QString> note;
        QList<Bead> beads;
    };
    static Refresh refresh(const Git::Tools& tools, const QString& url, const QString& mirror,
                           const std::optional<DeployDTO>& deploy);

    void appendTail(const QString& line, bool roll);
    void setRunning(const std::optional<DeployTarget>& running);
    void setTail(const QStringList& tail);

    DeployServices m_services;
    std::optional<QString> m_head;
    QList<Bead> m_beads;
    std::optional<QString> m_note;
    std::optional<DeployTarget> m_running;
    QStringList m_tail;
};
