#pragma once

#include "base/WorkQueue.h"
#include "pills/AlertHost.h"
#include "pills/PillActions.h"
#include "pills/PillContent.h"
#include "pills/PillModel.h"
// the stage was declared here once; its callers still find it through this header
#include "pills/StageCenter.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

// The one pill queue of the notch: at most one pill shows under the closed
// notch, a more urgent pill is never hidden behind a less urgent one, and
// pills that cannot show now wait a short while instead of being lost.
class TovoPills : public QObject
{
    Q_OBJECT
public:
    struct Current
    {
        PillContent content;
        int rank = 0;
        QDateTime until; // when its time runs out
    };
    struct Waiting
    {
        PillContent content;
        int rank = 0;
        double seconds = 0; // how long it shows once presented
        QDateTime at;       // when it was queued
    };
    static constexpr qsizetype kMaxWaiting = 6;

    static TovoPills& shared();
    explicit TovoPills(QObject* parent = nullptr);

    std::function<bool()> notchOpen = [] { return false; };
    AlertHost* host = nullptr;                      // the notch controller, set in its start
    PillModel band;                                 // what the alert band draws
    std::function<void(const PillContent&)> onShow; // every recorded offer
    std::function<void(bool)> onActionable;         // whether the pill that shows is actionable
    PillActions actions;                            // what a tapped pill reaches

    // The one way to raise a pill. Without a rank the pill's own rank is used;
    // record false keeps the offer from onShow.
    void offer(const PillContent& content, double seconds, std::optional<int> rank = std::nullopt,
               bool record = true);
    // Takes the showing pill down and tries the next one 0.4 s later.
    void dismiss();
    // The state a note pill named has ended: the pills of `id` go, the showing
    // one at once and the waiting ones from the list.
    void withdraw(const QString& id);
    // Shows the next waiting pill when nothing shows and the host can show.
    void hostReady();
    // The host can no longer show: the pill goes back to the list when enough
    // of its time was left.
    void stepBack();
    // Acts on the showing pill while it is within its time and actionable.
    void tapCurrent();
    void clearForTest();

    const std::optional<Current>& current() const { return m_current; }
    // The queue's clock (the tests set it).
    QDateTime now() const;
    const QList<Waiting>& waiting() const { return m_waiting; }
    bool showing() const { return m_current.has_value(); }

    // Test seam: where the hide and the re-offer wait, and the wall clock.
    void setTime(WorkQueue& queue, std::function<QDateTime()> clock);

private:
    void present(const PillContent& content, double seconds, int rank);
    void wait(const PillContent& content, int rank, double seconds, const QDateTime& at);
    void tapped(const PillContent& content);
    void cancelHide();
    void takeBandIn();

    std::optional<Current> m_current;
    QList<Waiting> m_waiting; // in queued order
    std::function<QDateTime()> m_clock;
    WorkQueue* m_queue = nullptr;
    WorkItem m_hide;            // takes the showing pill down when its seconds run out
    QList<WorkItem> m_reoffers; // the re-offers after a dismiss, never cancelled
};
