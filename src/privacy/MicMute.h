#pragma once

#include "base/WorkQueue.h"
#include "pills/PillContent.h"
#include "platform/Haptics.h"
#include "privacy/PrivacyRules.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class AudioSystem;
class CaptureSensors;
class Defaults;
struct AudioEvent;

// Where the mute's server, sensors, settings, time, pills and stage are;
// shared() uses the real ones.
struct MicMuteServices
{
    WorkQueue& queue;
    AudioSystem& audio;
    CaptureSensors& sensors;
    Defaults* defaults = nullptr;                          // none: the standard domain
    std::function<QDateTime()> clock;                      // empty: the wall clock, UTC
    std::function<void(const PillContent&, double)> offer; // empty: the pill queue
    std::function<void(const QString& id)> withdraw;       // empty: the pill queue's
    std::function<void()> refreshStage;                    // empty: the stage
    std::function<void(Haptics::Pattern)> haptic;          // empty: the app's throttled haptic
    std::function<void(const QString&)> log;               // empty: a "[privacy]" line
};

// Holds the microphone muted at the sound server while a capture goes on,
// and gives every input back as it was: by itself 10 s after the capture
// stopped, and at the next start when a run ended while it held.
class MicMute : public QObject
{
    Q_OBJECT
public:
    // One input this mute changed.
    struct Record
    {
        QString uid;  // the source's persistent name
        QString name; // its display name
        // none: muted through its mute switch; else the volume that was set
        // to zero: 0 every channel, 1 the first channel
        std::optional<quint32> element;
        std::optional<float> previous; // that volume before, 0..1; none when unread

        bool operator==(const Record&) const = default;
    };

    static constexpr char kKey[] = "privacy.mutedByTamrish";

    static MicMute& shared();
    MicMute(const MicMuteServices& services, QObject* parent = nullptr);

    const QList<Record>& records() const { return m_records; }
    const PrivacyRules::Verdict& verdict() const { return m_verdict; }
    // The alarm keys shown since the last unmute.
    const QSet<QString>& alarmed() const { return m_alarmed; }
    // Held muted: something is changed and every judged input reads muted.
    bool holding() const
    {
        return !m_records.isEmpty() && m_verdict.kind == PrivacyRules::Verdict::Kind::muted;
    }

    void mute();
    void unmute(const QString& reason);
    // At start, after the sensors' first read: resumes or undoes a mute
    // left by an earlier run.
    void restore();
    // Every capture change: keeps the mute applied and lifts it 10 s after
    // the last capture.
    void sensorsChanged();

    // The saved form of the records, and back; none when it is not an array of records.
    static QByteArray encode(const QList<Record>& records);
    static std::optional<QList<Record>> decode(const QByteArray& data);

private:
    void apply(quint32 id);
    void evaluate();
    std::optional<bool> readMuted(quint32 id, const Record* record) const;
    void alarm();
    void reapply();
    void save();
    void check();
    void heard(const AudioEvent& event);
    void reachableChanged();
    const Record* recordOf(const QString& uid) const;
    QDateTime now() const;

    WorkQueue* m_queue;
    AudioSystem* m_audio;
    CaptureSensors* m_sensors;
    Defaults* m_defaults;
    std::function<QDateTime()> m_clock;
    std::function<void(const PillContent&, double)> m_offer;
    std::function<void(const QString&)> m_withdraw;
    std::function<void()> m_refreshStage;
    std::function<void(Haptics::Pattern)> m_haptic;
    std::function<void(const QString&)> m_log;

    QList<Record> m_records;
    PrivacyRules::Verdict m_verdict;
    QSet<QString> m_clamps; // uids whose raised volume is pushed back to zero
    std::optional<QDateTime> m_lastCapture;
    WorkItem m_unmuteWork;
    bool m_liftWhenBack = false; // the lift came due while the server was away
    QSet<QString> m_alarmed;
};
