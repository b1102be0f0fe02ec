#pragma once

// Seconds since the last input, from a source that only tells when nothing
// has moved for `timeout` seconds and when input came back (a compositor's
// idle notification, Mutter's watches).
//
// How precise: while idle, the count is exact up to the delay of the notice.
// While active it is an upper bound that never passes `timeout`: the true
// time lies between 0 and it, so a rule at `timeout` or above decides as on
// an exact count. Before the first notice the count starts at `since`, as
// nothing before it was seen.
class IdleClock
{
public:
    // The stillness the notified sources are asked to tell, in s: short, so
    // that every rule of the program (30 s and more) is decided exactly, and
    // long enough that a pause while typing costs a notice a second at most.
    static constexpr double notice = 1;

    IdleClock(double timeout, double since);

    // Nothing has moved for `timeout` seconds, as of `now`; a second notice
    // before input came back keeps the first.
    void idled(double now);
    // Input came back at `now`.
    void resumed(double now);
    // The source's own count, `idle` seconds at `now`.
    void learned(double idle, double now);

    double seconds(double now) const;
    bool idle() const { return m_idle; }
    double timeout() const { return m_timeout; }

private:
    double m_timeout; // s of stillness before the source tells
    double m_input;   // when the last input was, as far as the notices say
    bool m_idle = false;
};
