#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <functional>
#include <optional>

class Defaults;

// The calendar rules the weekly log and the Friday wrap-up share.
namespace WrappedRules {

// The first instant whose wall-clock reading in `zone` is `time` on `day`: the
// earlier one when the clock went back over it, the end of the jump when the
// clock skipped it. Invalid only when the zone holds neither.
QDateTime firstInstant(const QDate& day, const QTime& time, const QTimeZone& zone);
// Monday 00:00 (its first existing instant) of the week holding `date` in
// `zone`, whatever day the locale starts its weeks on; in UTC.
QDateTime weekStart(const QDateTime& date, const QTimeZone& zone);

} // namespace WrappedRules

// One week's counters, from the Monday it began.
struct WeekStats
{
    static constexpr qsizetype kMaxArtists = 60;

    QDateTime weekStart;        // UTC; stored as seconds since 2001
    double callSeconds = 0;     // length of the counted calls
    int calls = 0;              // calls of at least 20 s
    int songs = 0;              // tracks begun
    QMap<QString, int> artists; // tracks begun per artist, at most kMaxArtists names
    int shelfFiles = 0;         // files put on the shelf
    int cuts = 0;               // power cuts begun
    double cutSeconds = 0;      // length of the power cuts that ended
    int translations = 0;       // copied texts translated
    int stashed = 0;            // windows kept in the notch

    static WeekStats fresh(const QDateTime& weekStart);
    // One JSON object with exactly the ten keys, no blanks.
    QByteArray toJson() const;
    // Nothing when a key is missing or of the wrong type.
    static std::optional<WeekStats> fromJson(const QByteArray& json);
    bool operator==(const WeekStats&) const = default;
};

// The weekly counters that several features add to, one call each at the
// moment the thing happens. The record lives in memory and is stored under
// "week.stats" after every change; the first change of a new week (or a new
// zone that moves the week's start) begins a fresh record.
class WeekLog
{
public:
    static WeekLog& shared();
    // `defaults` null: the standard domain at each change; `now` empty: the
    // wall clock; `zone` empty: the system zone. Reads the stored record.
    explicit WeekLog(Defaults* defaults = nullptr, std::function<QDateTime()> now = {},
                     std::function<QTimeZone()> zone = {});

    void shelfFile();
    // Counts the song; its artist too unless blank, keeping the 60 best-counted names.
    void song(const QString& artist);
    void translated();
    void stashed();
    void cut();
    // A finished power cut's length; a negative or unreadable one adds nothing.
    void cutEnded(double seconds);
    // A call began (a call already marked keeps its start) or ended: a call
    // of at least 20 s is counted with its length.
    void callChanged(bool on);

    // The record in memory, as last loaded or changed.
    const WeekStats& stats() const { return m_stats; }
    // This week's record: one of an earlier week is replaced and stored first.
    const WeekStats& current();

private:
    Defaults& store() const;
    QDateTime now() const;
    QDateTime week() const;
    void edit(const std::function<void(WeekStats&)>& change);

    Defaults* m_defaults = nullptr;
    std::function<QDateTime()> m_now;
    std::function<QTimeZone()> m_zone;
    WeekStats m_stats;
    std::optional<QDateTime> m_callStart; // memory only: a call open at quit is lost
};
