#pragma once

#include "update/UpdateRules.h"

#include <QDateTime>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class Defaults;
class HttpClient;
class SessionEvents;
class TovoPills;

// Keeps the program current from the update site: a look at its version
// file once a day, one pill for a newer build, and the signed in-place
// install with its relaunch.
class Updater : public QObject
{
    Q_OBJECT
public:
    struct Phase
    {
        enum class Kind { idle, checking, downloading, installing, failed };
        Kind kind = Kind::idle;
        QString sentence; // failed only: what the user is shown
        static Phase of(Kind kind) { return {kind, {}}; }
        static Phase failed(const QString& sentence) { return {Kind::failed, sentence}; }
        bool operator==(const Phase&) const = default;
    };

    // Starts a detached program with its arguments and environment; false when it cannot.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments,
                                        const QProcessEnvironment& environment)>;

    // What the updater is built with; empty members take the system's own.
    struct Setup
    {
        UpdateTrust trust = UpdateRules::buildTrust();
        HttpClient* http = nullptr;               // the shared client
        Defaults* defaults = nullptr;             // the standard domain
        TovoPills* pills = nullptr;               // the shared queue
        SessionEvents* session = nullptr;         // none: no look on wake
        std::function<QDateTime()> clock;         // the wall clock
        std::optional<QString> root;              // the running install root ("" for none)
        std::optional<qint64> currentBuild;       // the running build
        Launcher launch;                          // QProcess::startDetached
        std::function<void()> quit;               // the application's quit
        std::function<void(const QUrl&)> openUrl; // the desktop's opener
    };

    static constexpr char kLastCheck[] = "update.lastCheck"; // s since 2001, a double
    static constexpr char kToldBuild[] = "update.toldBuild";

    static Updater& shared();
    explicit Updater(Setup setup, QObject* parent = nullptr);
    ~Updater() override;

    const std::optional<UpdateInfo>& available() const { return m_available; }
    const Phase& phase() const { return m_phase; }
    const std::optional<QDateTime>& checkedAt() const { return m_checkedAt; }
    const std::optional<UpdateInfo>& published() const { return m_published; }
    const std::optional<QString>& problem() const { return m_problem; }
    bool busy() const;
    // When the pending look fires; none before the first arm.
    std::optional<QDateTime> nextLookAt() const;

    // The first look 30 s from now, a look on every wake, and the staging
    // folders a killed install left behind removed.
    void start();
    void checkIfDue();
    void check();
    void download();
    void update();

    // Whether the running copy may be replaced in place.
    bool canReplace() const;
    // The install root and build this updater works on.
    QString root() const { return m_root; }

    // Waits while the process "$1" lives (at most 30 s), then runs "$2".
    static QString relaunchScript();
    // Starts the script for `executable` and quits; false when it cannot start.
    bool relaunch(const QString& executable);

signals:
    void availableChanged();
    void phaseChanged();
    void checkedAtChanged();
    void publishedChanged();
    void problemChanged();
    void changed();

private:
    void setAvailable(const std::optional<UpdateInfo>& value);
    void setPhase(const Phase& value);
    void setCheckedAt(const std::optional<QDateTime>& value);
    void setPublished(const std::optional<UpdateInfo>& value);
    void setProblem(const std::optional<QString>& value);

    Defaults& store() const;
    QDateTime now() const;
    std::optional<QDateTime> lastCheck() const;
    void arm();
    void answered(int status, bool overCap, bool reached, const QByteArray& body);
    void announce(const UpdateInfo& info);
    void installed(const std::optional<QString>& failure);

    UpdateTrust m_trust;
    HttpClient* m_http;
    Defaults* m_defaults;
    TovoPills* m_pills;
    SessionEvents* m_session;
    std::function<QDateTime()> m_clock;
    QString m_root;
    qint64 m_currentBuild;
    Launcher m_launch;
    std::function<void()> m_quit;
    std::function<void(const QUrl&)> m_openUrl;

    std::optional<UpdateInfo> m_available;
    Phase m_phase;
    std::optional<QDateTime> m_checkedAt; // this run only
    std::optional<UpdateInfo> m_published;
    std::optional<QString> m_problem;
    QTimer m_timer;                  // the one pending next look
    std::optional<QDateTime> m_next; // when it fires
    bool m_started = false;
};
