#pragma once

#include <functional>
#include <optional>

// Seeks to a player, at most one in flight: a scrub sends its first target at
// once, and while a seek is under way or the gap since the last send has not
// passed, each new target replaces the waiting one, so only the last is sent.
// Times are seconds of one clock the caller passes in.
class SeekScheduler
{
public:
    explicit SeekScheduler(double gap = 0.15)
        : m_gap(gap)
    {}

    // Sends a target to the player; the caller reports its end with complete().
    std::function<void(double target)> send;

    double gap() const { return m_gap; }
    bool inFlight() const { return m_inFlight; }
    std::optional<double> pending() const { return m_pending; }
    std::optional<double> lastSent() const { return m_lastSent; }

    void request(double target, double now);
    // The sent seek ended (answered or failed); a waiting target goes when due.
    void complete(double now);
    // Sends the waiting target when nothing is in flight and the gap passed.
    // Otherwise the seconds to wait before waking again; none when nothing waits.
    std::optional<double> wake(double now);

private:
    bool due(double now) const;
    void fire(double target, double now);

    double m_gap;
    bool m_inFlight = false;
    std::optional<double> m_pending;
    std::optional<double> m_lastSent; // clock of the last send
};
