#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <mutex>

// Bluetooth readings on their way from the radio's thread to the model: only
// the ids the model wants are kept, each with its latest few readings, and
// one posted call takes everything heard since the last.
class NearbySightings
{
public:
    using Batch = QHash<QString, QList<int>>; // id -> readings in dBm, oldest first

    explicit NearbySightings(int kept)
        : m_kept(kept)
    {}

    // The ids whose readings are kept; pending readings of others go.
    void want(const QSet<QString>& ids);
    // On the radio's thread. True when the caller must post one take(): the
    // first kept reading since the last take.
    bool add(const QString& id, int rssi);
    // Everything added since the last take, which may be nothing.
    Batch take();

private:
    const int m_kept; // readings per id
    std::mutex m_lock;
    QSet<QString> m_wanted; // guarded
    Batch m_pending;        // guarded
    bool m_posted = false;  // guarded; a take() is on its way
};
