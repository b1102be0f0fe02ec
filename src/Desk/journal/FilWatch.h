#pragma once

#include "base/WorkQueue.h"
#include "pills/NotePill.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class FilStore;
class SessionEvents;

// Connects the journal to the rest of the system: a row for every recorded
// pill, the user's leaving (lock or sleep) and return with an away row and
// pill after 15 minutes, the pill after a call of 5 minutes, network outages
// and track changes.
class FilWatch : public QObject
{
    Q_OBJECT
public:
    static FilWatch& shared();
    FilWatch(SessionEvents& events, std::function<bool()> locked, WorkQueue& queue,
             std::function<QDateTime()> now, FilStore& store, QObject* parent = nullptr);

    // Whether the screen is locked now.
    std::function<bool()> screenLocked;
    // Battery charge in percent; empty or none: unknown.
    std::function<std::optional<int>()> charge;
    // Offers the away and call pills without recording them.
    std::function<void(const NotePill&)> offer;

    // Loads the journal, records every offered pill and follows sleep and wake.
    void start();
    // The screen lock's two edges, from the one lock source.
    void lock();
    void unlock();
    // Told on every capture change whether a call is under way; repeating a
    // value changes nothing, and a call is measured from its first report.
    void callState(bool active);
    // The local network went down (false) or came back (true).
    void network(bool up);
    // The music's track changed.
    void track(const QString& title, const QString& artist);

private:
    void left();
    void back(bool quietIfLocked);
    std::optional<int> chargeNow() const;
    NotePill pill(const QString& id, const QString& title, const QString& line,
                  const QString& symbol) const;

    SessionEvents& m_events;
    WorkQueue& m_queue;
    std::function<QDateTime()> m_now;
    FilStore& m_store;
    bool m_started = false;
    WorkItem m_wakeWork; // the return 20 s after a wake
    std::optional<QDateTime> m_awayFrom;
    std::optional<int> m_awayCharge;
    std::optional<QDateTime> m_callFrom;
    std::optional<QDateTime> m_netDownAt;
};
