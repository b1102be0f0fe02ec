#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// A repeat rule (RFC 5545 RRULE) judged by our own code before libical walks
// it: libical scans day by day, or second by second, inside one call until a
// day matches, so a rule whose days never come would hold the reader forever.
// These checks say which days can hold an occurrence, and list the
// occurrences of a day for the rules that repeat within one.
namespace ICalRules {

enum class Freq { secondly, minutely, hourly, daily, weekly, monthly, yearly };

struct WeekDay
{
    int day = 1; // 1 Monday … 7 Sunday
    int pos = 0; // 0: every one; n: the nth of its month or year, negative from the end

    bool operator==(const WeekDay&) const = default;
};

struct Rule
{
    Freq freq = Freq::daily;
    int interval = 1;
    int count = 0; // 0: no COUNT
    bool until = false;
    int weekStart = 1; // 1 Monday … 7 Sunday
    std::vector<int> seconds, minutes, hours;
    std::vector<int> monthDays, yearDays, weekNos, months, setPos;
    std::vector<WeekDay> days;

    bool subDaily() const { return freq <= Freq::hourly; }
    // The most occurrences one day can hold for a daily or longer rule.
    int perDay() const;
    bool operator==(const Rule&) const = default;
};

// An RRULE value; none, with why, when it cannot be read or a part is out of range.
std::optional<Rule> parse(const QByteArray& value, QString* why);
// Whether libical can hold the INTERVAL of a rule as written, before libical
// reads it: it keeps it in a short, so 65537 would read as 1 (and parse()
// would never see what was written).
bool intervalFits(const QByteArray& value);

// Whether `day` passes every date-level part (BYMONTH, BYMONTHDAY, BYYEARDAY,
// BYWEEKNO, BYDAY); BYSETPOS is taken as "may match".
bool canHold(const Rule& rule, const QDate& day);
// Whether a daily or longer rule begun on `first` reaches `day` with its INTERVAL.
bool inPhase(const Rule& rule, const QDate& first, const QDate& day);
// The first day from `from` in one 400-year cycle (after which the calendar
// repeats) that can hold an occurrence; none when no day ever can. `budget`
// counts the days looked at and stops the search at zero.
std::optional<QDate> firstPossible(const Rule& rule, const QDate& from, qint64& budget);

// The occurrences of a rule that repeats within a day, on `day`, as seconds
// of the day in ascending order, none before DTSTART (`first` at
// `firstSecond`); UNTIL and COUNT are the caller's.
std::vector<int> occurrencesOn(const Rule& rule, const QDate& first, int firstSecond,
                               const QDate& day);

} // namespace ICalRules
