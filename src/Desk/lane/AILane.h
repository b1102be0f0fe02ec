#pragma once

#include "Desk/lane/LaneHooks.h"
#include "Desk/lane/LaneMissionsDTO.h"
#include "Desk/lane/LaneSession.h"
#include "base/WorkQueue.h"
#include "pills/LanePill.h"

#include <QDateTime>
#include <QFuture>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FolderWatch;
class QTimer;
class WindowList;

// The AI lane: follows the user's Claude Code sessions through the files
// that the hook command drops into a folder of the cache, and the
// platform's AI missions; raises a pill when a session needs the user or
// finishes out of sight, and when a mission ends. Full mode only.
//
// Files in the drop folder may come from any local process: they are read
// as data only, never followed, never run, and bounded in size and number.
class AILane : public QObject
{
    Q_OBJECT
public:
    using Sessions = QMap<QString, LaneSession>;

    // What a test replaces: the folder, the clock, the front application,
    // the owner the folder must have, the deletion of one entry and the
    // desktop's windows. Empty members keep the system's own.
    struct Seams
    {
        QString folder;                                // the drop folder
        std::function<QDateTime()> now;                // the clock
        std::function<std::optional<QString>()> front; // the front application
        std::function<uint()> owner;                   // the user id the folder must have
        std::function<bool(int dir, const QByteArray& name)> unlink; // true when it went
        std::shared_ptr<WindowList> windows; // the front application's changes
    };

    static AILane& shared();
    explicit AILane(QObject* parent = nullptr);
    AILane(Seams seams, QObject* parent = nullptr);
    ~AILane() override;

    const Sessions& sessions() const { return m_sessions; }
    void setSessions(const Sessions& sessions);
    const std::optional<LaneMissionsDTO>& missions() const { return m_missions; }
    void setMissions(const std::optional<LaneMissionsDTO>& missions);
    const std::optional<QString>& missionNote() const { return m_missionNote; }
    void setMissionNote(const std::optional<QString>& note);

    // Offers a pill to the notch's pill queue; set by the Desk's setup.
    std::function<void(const LanePill&)> onPill;
    // Brings forward the topmost window of the terminal with that
    // identifier; set by the Desk's setup.
    std::function<void(const QString& identifier)> showTerminal;
    // The platform, as its setup gives it.
    LaneHooks hooks;

    // "claude" in the application's cache folder.
    static QString dropFolder();
    QString folder() const;

    // Makes the folder (0700) and watches it; nothing when it runs already,
    // in the simple mode, or when the folder cannot be opened safely.
    void start();
    // The watch and the front-application observer go; sessions stay.
    void stop();
    bool started() const { return m_watcher != nullptr; }

    // Reads, applies and deletes the waiting hook files.
    void scan();
    // Drops the sessions silent for 6 hours.
    void prune();
    // One read of the missions; finishes when the answer is applied.
    QFuture<void> pollMissions(const QString& token);
    // The window was shown: scan, prune, and read the missions every 10 s.
    void windowOpened();
    // The window closed: the 10 s reads stop.
    void windowClosed();
    bool windowLoopRunning() const;

    // How many files the last scan applied; the names it could not delete.
    int lastApplied() const { return m_lastApplied; }

    static constexpr qint64 maxFileBytes = 64 * 1024;
    static constexpr int maxFilesPerScan = 256;
    static constexpr double hiddenGraceSeconds = 60;
    static constexpr double windowPollSeconds = 10;
    static constexpr double pruneSeconds = 3600;

signals:
    void sessionsChanged();
    void missionsChanged();
    void missionNoteChanged();

private:
    QDateTime now() const;
    std::optional<QString> front() const;
    void frontChanged();
    void armPrune();
    void missionsRead(const LaneHooks::Missions& answer);

    Seams m_seams;
    Sessions m_sessions;
    std::optional<LaneMissionsDTO> m_missions;
    std::optional<QString> m_missionNote;
    std::optional<QSet<QString>> m_seenMissions;
    QSet<QByteArray> m_undeletable; // applied once; never again this run
    std::unique_ptr<FolderWatch> m_watcher;
    std::shared_ptr<WindowList> m_windows;
    QMetaObject::Connection m_frontConnection;
    QTimer* m_windowLoop = nullptr;
    WorkItem m_pruneItem;
    int m_lastApplied = 0;
};
