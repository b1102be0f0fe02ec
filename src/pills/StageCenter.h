#pragma once

#include "base/WorkQueue.h"
#include "pills/PillContent.h"
#include "pills/StageHooks.h"
#include "pills/StageItem.h"
#include "pills/StageModel.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class SessionEvents;
class StrictTimer;
class TovoPills;

// Where the stage's time, wake and pills come from; shared() uses the real ones.
struct StageServices
{
    WorkQueue& queue;
    std::function<QDateTime()> clock; // the wall clock, UTC
    StrictTimer& timer;
    TovoPills& pills;
    SessionEvents* session = nullptr;        // recomputes after a wake; none in tests
    std::function<void()> haptic;            // empty: the app's throttled alignment haptic
    std::function<void(const QString&)> log; // empty: a "[stage]" line while logging is on
};

// The one stage of the notch: gathers the items of its named sources, orders
// them, presents once the pill of each item that ripens, publishes them and
// keeps one wall-clock wake for the next change that comes by itself.
class StageCenter : public QObject
{
    Q_OBJECT
public:
    using Provider = std::function<QList<StageItem>()>;

    static StageCenter& shared();
    explicit StageCenter(const StageServices& services, QObject* parent = nullptr);
    ~StageCenter() override;

    StageHooks hooks; // filled before start()

    StageModel& model() { return m_model; }
    const StageModel& model() const { return m_model; }
    bool hasItems() const { return !m_model.items().isEmpty(); }
    // Whether the next wake is near enough (at most 300 s) to be held on time.
    // Linux has no process activity to take: only the rule is kept.
    bool activityHeld() const { return m_activity; }

    // Stores the provider under the name (replacing one there) and refreshes.
    void register_(const QString& name, Provider provider);
    // Starts observing the inputs of the built-in sources and the wake from sleep.
    void start();
    // A recompute soon; any number of calls in one turn make one.
    void refresh();
    // A horizontal swipe on the closed notch: steps the focus by -1 or +1 and
    // shows the focused item's pill for 6 s at rank 9.
    void cycle(int step);

private:
    void observe();
    void recompute();
    void schedule(const std::optional<QDateTime>& due);
    void fired();
    PillContent pillOf(const StageItem& item) const;

    WorkQueue* m_queue;
    std::function<QDateTime()> m_clock;
    StrictTimer* m_timer;
    TovoPills* m_pills;
    SessionEvents* m_session;
    std::function<void()> m_haptic;
    std::function<void(const QString&)> m_log;

    StageModel m_model;
    std::map<QString, Provider> m_sources; // called in ascending name order
    QSet<QString> m_ripened;               // ids that ripened and are still on the stage
    std::optional<QDateTime> m_due;        // the wake the timer is armed for
    bool m_activity = false;
    WorkItem m_focusReset;
    WorkItem m_changed;     // the refresh queued by a change of an input
    WorkItem m_recompute;   // the queue runs an item only while it is held
    bool m_pending = false; // a recompute is queued
    bool m_started = false;
};
