#include "platform/files/ICalRules.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace ICalRules {
namespace {

constexpr qint64 kCycleDays = 146'097; // 400 Gregorian years: weekdays and leap days repeat

// libical counts weekdays from Sunday = 1
int weekdayOf(int ical)
{
    return ical == ICAL_SUNDAY_WEEKDAY ? 7 : ical - 1;
}

// The values of one BY part, up to libical's end mark; false when one is out of range.
bool take(const short* values, int size, int low, int high, bool negative, std::vector<int>& out)
{
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int v = values[i];
        if ((v < 0 && !negative) || (v == 0 && low > 0) || std::abs(v) > high)
            return false;
        out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

bool has(const std::vector<int>& list, int v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

// A signed position (1 first, -1 last) against an index from 1 in a scope of `size`.
bool atPosition(const std::vector<int>& positions, int index, int size)
{
    for (const int p : positions)
        if ((p > 0 && index == p) || (p < 0 && index == size + 1 + p))
            return true;
    return false;
}

// The first day of week 1 of `year`: the week (from `weekStart`) holding 4 January.
QDate weekOne(int year, int weekStart)
{
    const QDate fourth(year, 1, 4);
    return fourth.addDays(-((fourth.dayOfWeek() - weekStart + 7) % 7));
}

bool weekNoMatches(const Rule& r, const QDate& day)
{
    int year = day.year();
    QDate first = weekOne(year, r.weekStart);
    if (day < first) {
        first = weekOne(--year, r.weekStart);
    } else if (const QDate next = weekOne(year + 1, r.weekStart); day >= next) {
        first = next;
        ++year;
    }
    const int weeks = int(first.daysTo(weekOne(year + 1, r.weekStart)) / 7);
    return atPosition(r.weekNos, int(first.daysTo(day) / 7) + 1, weeks);
}

bool weekDayMatches(const Rule& r, const QDate& day)
{
    // an ordinal counts in the month or the year, and only where a rule allows one
    const bool inMonth = r.freq == Freq::monthly || (r.freq == Freq::yearly && !r.months.empty());
    const bool inYear = r.freq == Freq::yearly && r.months.empty() && r.weekNos.empty();
    for (const WeekDay& w : r.days) {
        if (w.day != day.dayOfWeek())
            continue;
        if (w.pos == 0 || (!inMonth && !inYear))
            return true;
        const int index = inMonth ? day.day() : day.dayOfYear();
        const int size = inMonth ? day.daysInMonth() : day.daysInYear();
        const int nth = w.pos > 0 ? (index - 1) / 7 + 1 : -((size - index) / 7 + 1);
        if (nth == w.pos)
            return true;
    }
    return false;
}

bool hasDayParts(const Rule& r)
{
    return !r.months.empty() || !r.monthDays.empty() || !r.yearDays.empty() || !r.weekNos.empty() ||
           !r.days.empty();
}

// The first period start at or after `at`, periods `step` apart from `origin`.
qint64 periodFrom(qint64 origin, qint64 step, qint64 at)
{
    if (at <= origin)
        return origin;
    return origin + (at - origin + step - 1) / step * step;
}

} // namespace

bool intervalFits(const QByteArray& value)
{
    for (const QByteArray& part : value.split(';')) {
        if (!part.trimmed().toUpper().startsWith("INTERVAL="))
            continue;
        const QByteArray number = part.mid(part.indexOf('=') + 1).trimmed();
        bool ok = false;
        const qlonglong interval = number.toLongLong(&ok);
        const bool digits =
            !number.isEmpty() &&
            std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits && (!ok || interval > std::numeric_limits<short>::max()))
            return false;
    }
    return true;
}

int Rule::perDay() const
{
    const auto size = [](const std::vector<int>& v) { return std::max<int>(int(v.size()), 1); };
    return size(hours) * size(minutes) * size(seconds);
}

std::optional<Rule> parse(const QByteArray& value, QString* why)
{
    const auto fail = [&](const char* reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return std::nullopt;
    };
    icalerror_set_errors_are_fatal(0);
    const icalrecurrencetype r = icalrecurrencetype_from_string(value.constData());
    if (r.freq == ICAL_NO_RECURRENCE)
        return fail("no frequency");
    if (r.interval < 1 || r.count < 0)
        return fail("a bad INTERVAL or COUNT");
    Rule rule;
    rule.freq = Freq(int(r.freq));
    rule.interval = r.interval;
    rule.count = r.count;
    rule.until = !icaltime_is_null_time(r.until);
    rule.weekStart = r.week_start == ICAL_NO_WEEKDAY ? 1 : weekdayOf(r.week_start);
    const bool ok = take(r.by_second, ICAL_BY_SECOND_SIZE, 0, 60, false, rule.seconds) &&
                    take(r.by_minute, ICAL_BY_MINUTE_SIZE, 0, 59, false, rule.minutes) &&
                    take(r.by_hour, ICAL_BY_HOUR_SIZE, 0, 23, false, rule.hours) &&
                    take(r.by_month_day, ICAL_BY_MONTHDAY_SIZE, 1, 31, true, rule.monthDays) &&
                    take(r.by_year_day, ICAL_BY_YEARDAY_SIZE, 1, 366, true, rule.yearDays) &&
                    take(r.by_week_no, ICAL_BY_WEEKNO_SIZE, 1, 53, true, rule.weekNos) &&
                    take(r.by_month, ICAL_BY_MONTH_SIZE, 1, 12, false, rule.months) &&
                    take(r.by_set_pos, ICAL_BY_SETPOS_SIZE, 1, 366, true, rule.setPos);
    if (!ok)
        return fail("a part out of range");
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int weekday = int(icalrecurrencetype_day_day_of_week(r.by_day[i]));
        const int pos = icalrecurrencetype_day_position(r.by_day[i]);
        if (weekday < ICAL_SUNDAY_WEEKDAY || weekday > ICAL_SATURDAY_WEEKDAY || pos < -53 ||
            pos > 53)
            return fail("a part out of range");
        rule.days.push_back({weekdayOf(weekday), pos});
    }
    return rule;
}

bool canHold(const Rule& r, const QDate& day)
{
    if (!r.months.empty() && !has(r.months, day.month()))
        return false;
    if (!r.monthDays.empty() && !atPosition(r.monthDays, day.day(), day.daysInMonth()))
        return false;
    if (!r.yearDays.empty() && !atPosition(r.yearDays, day.dayOfYear(), day.daysInYear()))
        return false;
    if (!r.weekNos.empty() && !weekNoMatches(r, day))
        return false;
    return r.days.empty() || weekDayMatches(r, day);
}

bool inPhase(const Rule& r, const QDate& first, const QDate& day)
{
    if (day < first)
        return false;
    if (r.interval == 1 || r.subDaily())
        return true;
    qint64 steps = 0;
    switch (r.freq) {
    case Freq::daily:
        steps = first.daysTo(day);
        break;
    case Freq::weekly: {
        const auto weekOf = [&](const QDate& d) {
            return d.addDays(-((d.dayOfWeek() - r.weekStart + 7) % 7));
        };
        steps = weekOf(first).daysTo(weekOf(day)) / 7;
        break;
    }
    case Freq::monthly:
        steps = qint64(day.year() - first.year()) * 12 + day.month() - first.month();
        break;
    case Freq::yearly:
        steps = day.year() - first.year();
        break;
    default:
        break;
    }
    return steps % r.interval == 0;
}

std::optional<QDate> firstPossible(const Rule& r, const QDate& from, qint64& budget)
{
    if (r.subDaily() && !r.seconds.empty() && r.seconds.front() == 60)
        return std::nullopt; // only a leap second, which no clock here shows
    if (!hasDayParts(r))
        return from;
    for (qint64 i = 0; i < kCycleDays && budget > 0; ++i, --budget) {
        const QDate day = from.addDays(i);
        if (canHold(r, day))
            return day;
    }
    return std::nullopt;
}

std::vector<int> occurrencesOn(const Rule& r, const QDate& first, int firstSecond, const QDate& day)
{
    std::vector<int> out;
    if (!r.subDaily() || day < first || !canHold(r, day))
        return out;
    const qint64 unit = r.freq == Freq::secondly ? 1 : r.freq == Freq::minutely ? 60 : 3600;
    const qint64 step = unit * r.interval;
    const qint64 start = first.toJulianDay() * 86'400 + firstSecond;
    const qint64 origin = start - firstSecond % unit; // periods begin on whole units
    const qint64 dayStart = day.toJulianDay() * 86'400;
    const qint64 dayEnd = dayStart + 86'400;
    const int firstMinute = firstSecond / 60 % 60;
    const int firstSec = firstSecond % 60;
    std::vector<int> set;
    for (qint64 at = periodFrom(origin, step, dayStart); at < dayEnd;) {
        const int second = int(at - dayStart);
        const int hour = second / 3600;
        const int minute = second / 60 % 60;
        // a limited hour or minute skips to the next whole one at once
        if (!r.hours.empty() && !has(r.hours, hour)) {
            at = periodFrom(origin, step, dayStart + qint64(hour + 1) * 3600);
            continue;
        }
        if (r.freq != Freq::hourly && !r.minutes.empty() && !has(r.minutes, minute)) {
            at = periodFrom(origin, step, dayStart + qint64(hour) * 3600 + (minute + 1) * 60);
            continue;
        }
        set.clear();
        const auto secondsOf = [&](int base) {
            if (r.seconds.empty()) {
                set.push_back(base + firstSec);
                return;
            }
            for (const int s : r.seconds)
                if (s < 60)
                    set.push_back(base + s);
        };
        switch (r.freq) {
        case Freq::hourly:
            if (r.minutes.empty())
                secondsOf(hour * 3600 + firstMinute * 60);
            else
                for (const int m : r.minutes)
                    secondsOf(hour * 3600 + m * 60);
            break;
        case Freq::minutely:
            secondsOf(hour * 3600 + minute * 60);
            break;
        default:
            if (r.seconds.empty() || has(r.seconds, second % 60))
                set.push_back(second);
            break;
        }
        for (int i = 0; i < int(set.size()); ++i)
            if ((r.setPos.empty() || atPosition(r.setPos, i + 1, int(set.size()))) &&
                dayStart + set[i] >= start)
                out.push_back(set[i]);
        at += step;
    }
    return out;
}

} // namespace ICalRules
