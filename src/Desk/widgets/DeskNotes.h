#pragma once

#include "base/Defaults.h"
#include "base/WorkQueue.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The Desk's note pad, kept in "notes.txt" of the data folder: saved a second
// after the last edit, when the window goes and when the program quits.
// Before the file is replaced its old text is copied into "notes-versions",
// at most once every two minutes, and the newest 20 copies stay. A file that
// cannot be read opens the pad read-only, so nothing overwrites it.
class DeskNotes : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        QString folder;                 // empty: the application's data folder
        Defaults::FileReader read;      // empty: the file system
        WorkQueue* queue = nullptr;     // none: the main queue
        std::function<QDateTime()> now; // empty: the wall clock, UTC
    };

    static constexpr double kDelay = 1.0;        // s after the last edit
    static constexpr double kVersionEvery = 120; // s between two version copies
    static constexpr int kKeepVersions = 20;

    static DeskNotes& shared();
    explicit DeskNotes(Services services, QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    bool readOnly() const { return m_readOnly; }
    const std::optional<QString>& problem() const { return m_problem; }
    const std::optional<QDateTime>& savedAt() const { return m_savedAt; }
    QString notesPath() const;
    QString versionsPath() const;

    // Reads the file the first time; later calls do nothing.
    void load();
    // The editor's change: dropped while read-only, else kept and saved soon.
    void edit(const QString& text);
    // (Re)starts the one-second delay before the save.
    void scheduleSave();
    // Saves at once when the text changed.
    void saveNow();

    // Whether a save that replaces `onDisk` makes a version copy first.
    static bool versionDue(const QString& onDisk, const std::optional<QDateTime>& lastVersion,
                           const QDateTime& now);

signals:
    void textChanged();
    void readOnlyChanged();
    void problemChanged();
    void savedAtChanged();

private:
    void setText(const QString& text);
    void setProblem(const std::optional<QString>& problem);
    void writeVersion(const QDateTime& now);
    QString folder() const;
    QDateTime now() const;

    Services m_services;
    QString m_text;
    bool m_readOnly = false;
    std::optional<QString> m_problem;
    std::optional<QDateTime> m_savedAt;
    bool m_loaded = false;
    WorkItem m_saveWork;                    // the pending save after an edit
    std::optional<QDateTime> m_lastVersion; // the last version copy of this run
    QString m_onDisk;                       // the text as last read or written
};
