#pragma once

#include "privacy/VeilReason.h"
#include "privacy/VeilRules.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Defaults;
class VeilSensors;

// The one privacy veil. While `reasons()` is not empty, names and amounts are
// masked everywhere. It unites the sensors' report, the calendar's reasons,
// the reasons watchers keep under a key of their own ("lock", "agent") and
// the hand veil; the hot key raises the hand veil, lifts what the user may
// lift, or refuses with a beep. Only `auto_` outlives the run.
class VeilCenter : public QObject
{
    Q_OBJECT
public:
    using Extras = QHash<QString, VeilReasons>;

    static VeilCenter& shared();
    // `auto_` is read from, and written to, the standard settings.
    explicit VeilCenter(QObject* parent = nullptr);
    // The same on settings of the caller's choosing, kept by the caller.
    explicit VeilCenter(Defaults& settings, QObject* parent = nullptr);

    // Registers the hot key (once).
    void start();

    // The reasons in force, sorted by sentence; computed on every read.
    std::vector<VeilReason> reasons() const;
    // Any reason in force other than the hand veil: someone else may look.
    bool sharing() const;
    // Every reason raised, before acknowledgements.
    VeilReasons active() const;

    const VeilReasons& sensed() const { return m_sensed; }
    const VeilReasons& scheduled() const { return m_scheduled; }
    const Extras& extras() const { return m_extras; }
    bool manual() const { return m_manual; }
    const VeilAcks& acknowledged() const { return m_acknowledged; }
    const std::optional<QString>& lastRefusal() const { return m_lastRefusal; }
    VeilSensors* sensors() const { return m_sensors; }
    bool auto_() const { return m_auto; }

    void setSensed(const VeilReasons& sensed);
    void setScheduled(const VeilReasons& scheduled);
    void setExtras(const Extras& extras);
    void setManual(bool manual);
    void setAcknowledged(const VeilAcks& acknowledged);
    void setLastRefusal(const std::optional<QString>& text);
    // Notifies on a change; writes "veil.auto" on every set.
    void setAuto(bool on);

    // Replaces the reasons kept under `key`; an empty set removes the key.
    // The acknowledgements are pruned in every case.
    void external(const QString& key, const VeilReasons& reasons);
    // The sensors' report: the sensed set is replaced, then the
    // acknowledgements of reasons no longer active are forgotten.
    void sensorsReported(const VeilReasons& reasons);
    // The action of the veil hot key.
    void hotkey();

    // Sounds once for a refused lift; the system bell unless replaced.
    std::function<void()> beep;

signals:
    void sensedChanged();
    void scheduledChanged();
    void extrasChanged();
    void manualChanged();
    void acknowledgedChanged();
    void lastRefusalChanged();
    void autoChanged();
    // Any stored field changed.
    void changed();
    // `reasons()` differs from what it was.
    void reasonsChanged();

private:
    // Runs `change`, then tells the readers of `reasons()` when they differ.
    void withReasons(const std::function<void()>& change);
    void prune();
    Defaults& settings() const;

    Defaults* m_settings = nullptr; // none: the standard settings
    VeilReasons m_sensed;           // the sensors' last report
    VeilReasons m_scheduled;        // from the calendar: a buyer meeting
    Extras m_extras;                // watcher key -> its reasons; never an empty set
    bool m_manual = false;          // the hand veil
    VeilAcks m_acknowledged;        // lifted with the hot key
    std::optional<QString> m_lastRefusal;
    VeilSensors* m_sensors = nullptr; // created by start once the sensors exist
    bool m_auto = true;               // the automatic reasons count
    bool m_started = false;
};
