#pragma once

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/PulseDTO.h"
#include "Tovo/connection/RepliesDTO.h"
#include "Tovo/live/LiveWatchers.h"
#include "Tovo/live/PulsePresenter.h"
#include "base/WorkQueue.h"
#include "pills/ReplyDTO.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class SessionEvents;
class TovoHub;

// The notch's picture of the Tovo platform. While a session is held it polls
// every `period` seconds: the pulse with its ETag, the replies only after a
// changed pulse, then the other watchers. It rests while no session is held,
// while the machine sleeps, while the screen is locked and in the simple
// mode, and polls again at once on sign-in, wake, unlock and the full mode.
class TovoLive : public QObject
{
    Q_OBJECT
public:
    static TovoLive& shared(); // over TovoHub::shared()
    explicit TovoLive(TovoHub& hub, QObject* parent = nullptr);
    ~TovoLive() override;

    const std::optional<PulseDTO>& pulse() const { return m_pulse; }
    // When the server last confirmed the pulse, fresh or not modified.
    const std::optional<QDateTime>& pulseAt() const { return m_pulseAt; }
    // The open messages of the last replies answer, in the server's order.
    const QList<ReplyDTO>& replies() const { return m_replies; }
    const std::optional<bool>& repliesConfigured() const { return m_repliesConfigured; }
    // The sentence of the last problem the loop met; none after a good pulse.
    const std::optional<QString>& lastWhy() const { return m_lastWhy; }
    // Every message that became a pill since the last feed reset, oldest first.
    const QList<ReplyDTO>& arrivals() const { return m_arrivals; }

    TovoHub& hub() const { return m_hub; }
    // The pulse's ETag as the server sent it, quotes included.
    const std::optional<QString>& etag() const { return m_etag; }
    // Every reply id received since the feed reset; none before the first answer.
    const std::optional<QSet<QString>>& seen() const { return m_seen; }
    bool polling() const { return m_loop; } // a polling task is held
    bool asleep() const { return m_asleep; }
    // The hub is signed in and holds a session.
    bool signedIn() const;

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    double period = 300;                                 // s between two cycles
    std::function<bool()> locked = [] { return false; }; // the screen lock, set at the start
    std::function<void(const ReplyDTO&)> onArrival;      // each message that becomes a pill
    LiveWatchers watchers;

    // Follows sleep and wake and the hub's sign-ins, and polls when a session is held.
    void start();
    // The same with the sleep and wake source of the caller's choosing.
    void start(SessionEvents& events);
    // (Re)starts the polling task; the first cycle runs on the next turn.
    void kick();
    // After a wake or an unlock; nothing while the screen is locked.
    void wake();
    // Before a sleep or on a screen lock: the task is cancelled, the figures stay.
    void sleep();
    // After the app's mode changed.
    void modeChanged();
    // One poll; true when the loop goes on.
    QFuture<bool> cycle();

    // The replies after a changed pulse, with the cycle's token.
    QFuture<void> fetchReplies(const QString& token);
    // Marks a message handled on the server; none when done, else the sentence to show.
    QFuture<std::optional<QString>> handled(const QString& id);
    // A page of the web app on the server's host: "http://host[:port]/" + path.
    std::optional<QUrl> webURL(const QString& path) const;

    PulseEars ears(bool veiled, const QDateTime& at) const;
    PulseBlock block(bool veiled, const QDateTime& at) const;

    // Test seam: where the wait between two cycles runs.
    void setQueue(WorkQueue& queue) { m_queue = &queue; }

    // The writers; the diagnostic modes' stub feeds use them too.
    void setPulse(const std::optional<PulseDTO>& pulse);
    void setPulseAt(const std::optional<QDateTime>& at);
    void setReplies(const QList<ReplyDTO>& replies);
    void setRepliesConfigured(const std::optional<bool>& configured);
    void setLastWhy(const std::optional<QString>& why);
    void setArrivals(const QList<ReplyDTO>& arrivals);

signals:
    void pulseChanged();
    void pulseAtChanged();
    void repliesChanged();
    void repliesConfiguredChanged();
    void lastWhyChanged();
    void arrivalsChanged();
    void changed();

private:
    QFuture<bool> afterCheck();
    QFuture<bool> afterPulse(const TovoFetch<PulseDTO>& got, const QString& token);
    QFuture<bool> pollWatchers(const QString& token);
    void takeReplies(const RepliesDTO& answer);
    // A failed request as lastWhy or a dropped session; true when the loop goes on.
    bool handle(const TovoFail& failure);
    void resetFeed();
    void runLoop(quint64 generation);
    void stopLoop();
    WorkQueue& queue() const { return m_queue ? *m_queue : WorkQueue::main(); }

    TovoHub& m_hub;
    WorkQueue* m_queue = nullptr; // nullptr: the main queue

    std::optional<PulseDTO> m_pulse;
    std::optional<QDateTime> m_pulseAt;
    QList<ReplyDTO> m_replies;
    std::optional<bool> m_repliesConfigured;
    std::optional<QString> m_lastWhy;
    QList<ReplyDTO> m_arrivals;
    std::optional<QString> m_etag;
    std::optional<QSet<QString>> m_seen;

    bool m_asleep = false;    // from a sleep or lock until the next wake
    bool m_loop = false;      // a polling task is held
    quint64 m_generation = 0; // bumped on every cancel: a stale chain starts no cycle
    WorkItem m_wait;          // the wait before the task's next cycle
    bool m_started = false;
};
