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
    int shelfFiles = 0; // files put on the shelf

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
    // The stored summary; a fresh one for this week when none is stored.
    WeekStats stats() const;

    // The Monday of the week holding `day`.
    static QDate weekOf(const QDate& day);

private:
    Defaults& store() const;
    QDate today() const;

    Defaults* m_defaults = nullptr;
    std::function<QDateTime()> m_now;
};
