#pragma once

#include "pills/NotePill.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// What the journal's watch uses; shared() fills it with the real ones.
struct FilWatchServices
{
    std::function<QDateTime()> now; // the wall clock, UTC
    // One line on what the journal received between the two times; none when
    // there is nothing to say. Empty: nothing is journalled yet.
    std::function<std::optional<QString>(const QDateTime& from, const QDateTime& to)> summary;
    // Offers a pill without recording it in the journal.
    std::function<void(const NotePill&, double seconds)> offer;
    // Writes one journal row on an outage that ended. Empty: nothing is
    // journalled yet.
    std::function<void(double seconds)> outage;
};

// Connects the journal to the rest of the system. For now it follows calls
// (after a call of at least 5 minutes it sums up what reached the notch
// meanwhile) and network outages.
class FilWatch
{
public:
    static FilWatch& shared();
    explicit FilWatch(FilWatchServices services);

    // Told on every capture change whether a call is under way; repeating a
    // value changes nothing, and a call is measured from its first report.
    void callState(bool active);
    // Told when the network drops and comes back; a return after a drop
    // journals the outage's length.
    void network(bool up);

private:
    FilWatchServices m_services;
    std::optional<QDateTime> m_callFrom; // when the current call began
    std::optional<QDateTime> m_downAt;   // when the network dropped
};
