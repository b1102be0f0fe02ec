#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariantMap>

#include <functional>
#include <optional>

class Defaults;

// One week's counters, from the Monday it began.
struct WeekStats
{
    QDate weekStart;
    int shelfFiles = 0;     // files put on the shelf
    double callSeconds = 0; // time in calls of at least 20 s
    int powerCuts = 0;      // power cuts begun
    double cutSeconds = 0;  // length of the power cuts that ended
    int stashed = 0;        // windows kept in the notch

    QVariantMap toMap() const;
    static std::optional<WeekStats> fromMap(const QVariantMap& map);
    bool operator==(const WeekStats&) const = default;
};

// The weekly counters that several features add to. A count first starts a
// fresh summary when the week has turned since the stored one began, then
// stores the summary under "week.stats".
class WeekLog
{
public:
    static WeekLog& shared();
    // `defaults` null: the standard domain at each count; `now` empty: the wall clock.
    explicit WeekLog(Defaults* defaults = nullptr, std::function<QDateTime()> now = {});

    // One more file put on the shelf this week.
    void shelfFile();
    // A call began (its start is kept unless one is) or ended (a call of at
    // least 20 s adds its length to this week's call time).
    void callChanged(bool on);
    // One more window kept in the notch this week.
    void stashed();
    // One more power cut this week.
    void cut();
    // A finished power cut's length; nothing for a length that is not positive.
    void cutEnded(double seconds);
    // The stored summary; a fresh one for this week when none is stored.
    WeekStats stats() const;

    // The Monday of the week holding `day`.
    static QDate weekOf(const QDate& day);

private:
    Defaults& store() const;
    QDateTime now() const;
    QDate today() const;
    template <typename Change> void count(Change change);

    Defaults* m_defaults = nullptr;
    std::function<QDateTime()> m_now;
    std::optional<QDateTime> m_callStart;
};
