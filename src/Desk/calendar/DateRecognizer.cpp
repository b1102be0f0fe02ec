#include "Desk/calendar/DateRecognizer.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

struct MonthName
{
    const char* name;
    int month;
};

const MonthName kMonths[] = {
    {"january", 1},   {"jan", 1},       {"janvier", 1},  {"janv", 1},      {"february", 2},
    {"feb", 2},       {"février", 2},   {"fevrier", 2},  {"févr", 2},      {"fevr", 2},
    {"fév", 2},       {"march", 3},     {"mar", 3},      {"mars", 3},      {"april", 4},
    {"apr", 4},       {"avril", 4},     {"avr", 4},      {"may", 5},       {"mai", 5},
    {"june", 6},      {"jun", 6},       {"juin", 6},     {"july", 7},      {"jul", 7},
    {"juillet", 7},   {"juil", 7},      {"august", 8},   {"aug", 8},       {"août", 8},
    {"aout", 8},      {"september", 9}, {"sep", 9},      {"sept", 9},      {"septembre", 9},
    {"october", 10},  {"oct", 10},      {"octobre", 10}, {"november", 11}, {"nov", 11},
    {"novembre", 11}, {"december", 12}, {"dec", 12},     {"décembre", 12}, {"decembre", 12},
    {"déc", 12},
};

// French "mar" is left out of the short weekdays: it is also March.
const char* const kWeekdays =
    "monday|tuesday|wednesday|thursday|friday|saturday|sunday|mon|tues|tue|wed|thurs|thur|thu|"
    "fri|sat|sun|lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche|lun|mer|jeu|ven|sam|dim";

QString monthAlternation()
{
    QStringList names;
    for (const MonthName& m : kMonths)
        names << QString::fromUtf8(m.name);
    // longest first, so "septembre" is not read as "sept"
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return names.join(u'|');
}

int monthNumber(const QString& written)
{
    const QString lower = written.toLower();
    for (const MonthName& m : kMonths)
        if (lower == QString::fromUtf8(m.name))
            return m.month;
    return 0;
}

QRegularExpression pattern(const QString& source)
{
    return QRegularExpression(source, QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::UseUnicodePropertiesOption);
}

const QString kTime = QStringLiteral(
    R"((?:noon|midi|midnight|minuit|\d{1,2}[:h.]\d{2}(?:[ \t]*(?:a\.m\.|p\.m\.|am|pm))?)"
    R"(|\d{1,2}[ \t]*(?:a\.m\.|p\.m\.|am|pm)|\d{1,2}[ \t]?h)(?!\w|[.:/\-]\d))");
const QString kRangeTail =
    QStringLiteral(R"((?:[ \t]*(?:to|à|until|and|-|–|—)[ \t]*(?<t2>%1))?)").arg(kTime);
// "7" begins a range only: "from 7 to 9:30 pm"
const QString kFirstTime =
    QStringLiteral(R"((?:%1|\d{1,2}(?![\w:.])(?=[ \t]*(?:to|à|-|–|—)[ \t]*\d)))").arg(kTime);
const QString kFrom = QStringLiteral(R"((?<from>\b(?:from|de|between)[ \t]+)?)");

struct Patterns
{
    QRegularExpression monthDay; // [weekday,] October 17[, 2026]
    QRegularExpression dayMonth; // [weekday] 17 octobre [2026]
    QRegularExpression numeric;  // 17/10/2026, 17.10.26
    QRegularExpression iso;      // 2026-10-17
    QRegularExpression tail;     // what may follow a date: at 8:30 PM, de 19h à 21h
    QRegularExpression bare;     // a time of its own
    QRegularExpression time;     // the parts of one time

    Patterns()
    {
        const QString weekday =
            QStringLiteral(R"((?:(?:%1)\b\.?[ \t]*,?[ \t]*)?)").arg(QString::fromUtf8(kWeekdays));
        const QString months = monthAlternation();
        const QString year = QStringLiteral(R"((?:[ \t]*,?[ \t]*(?<year>\d{4})\b)?)");
        monthDay = pattern(QStringLiteral(R"(\b%1(?<month>%2)\b\.?[ \t]+(?<day>[0-3]?\d))"
                                          R"((?:st|nd|rd|th)?\b%3)")
                               .arg(weekday, months, year));
        dayMonth = pattern(QStringLiteral(R"(\b%1(?:the[ \t]+)?(?<day>[0-3]?\d)(?:st|nd|rd|th|er)?)"
                                          R"((?:[ \t]+of)?[ \t]+(?<month>%2)\b\.?%3)")
                               .arg(weekday, months, year));
        numeric =
            pattern(QStringLiteral(R"(\b%1(?<![\d./\-])(?<a>\d{1,2})(?<sep>[/.\-]))"
                                   R"((?<b>\d{1,2})\k<sep>(?<year>\d{4}|\d{2})(?!\d|[./\-]\d))")
                        .arg(weekday));
        iso = pattern(
            QStringLiteral(R"(\b(?<year>\d{4})-(?<b>\d{1,2})-(?<a>\d{1,2})(?!\d|[./\-]\d))"));
        tail = pattern(QStringLiteral(R"([ \t]*,?[ \t]*(?:(?:at|à|@)[ \t]*)?%1(?<t1>%2)%3)")
                           .arg(kFrom, kFirstTime, kRangeTail));
        bare = pattern(QStringLiteral(R"((?<![\w.:/\-])(?<at>\b(?:at|à)[ \t]+)?%1(?<t1>%2)%3)")
                           .arg(kFrom, kFirstTime, kRangeTail));
        time = pattern(
            QStringLiteral(R"(^(\d{1,2})(?:[:h.](\d{2}))?[ \t]*(a\.m\.|p\.m\.|am|pm|h)?$)"));
    }
};

const Patterns& patterns()
{
    static const Patterns made;
    return made;
}

struct Clock
{
    int hour = 0;
    int minute = 0;
    QString meridiem; // "am", "pm" or ""
};

std::optional<Clock> clockOf(const QString& written)
{
    const QString text = written.trimmed().toLower();
    if (text == u"noon" || text == u"midi")
        return Clock{12, 0, {}};
    if (text == u"midnight" || text == u"minuit")
        return Clock{0, 0, {}};
    const QRegularExpressionMatch m = patterns().time.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    Clock clock{m.captured(1).toInt(), m.captured(2).isEmpty() ? 0 : m.captured(2).toInt(), {}};
    const QString mark = m.captured(3);
    if (mark.startsWith(u'a') || mark.startsWith(u'p'))
        clock.meridiem = mark.startsWith(u'a') ? QStringLiteral("am") : QStringLiteral("pm");
    if (clock.minute > 59 || clock.hour > 23)
        return std::nullopt;
    return clock;
}

std::optional<QTime> timeOf(Clock clock)
{
    if (!clock.meridiem.isEmpty()) {
        if (clock.hour < 1 || clock.hour > 12)
            return std::nullopt;
        clock.hour = clock.hour % 12 + (clock.meridiem == u"pm" ? 12 : 0);
    }
    return QTime(clock.hour, clock.minute);
}

// The start and the range's length of "t1 [to t2]" on `day`.
std::optional<std::pair<QDateTime, qint64>> timesOn(const QDate& day, const QTimeZone& zone,
                                                    const QRegularExpressionMatch& m)
{
    std::optional<Clock> first = clockOf(m.captured(u"t1"));
    if (!first)
        return std::nullopt;
    std::optional<Clock> second;
    const bool plain = !m.captured(u"t1").isEmpty() && m.captured(u"t1").front().isDigit() &&
                       m.captured(u"t1").back().isDigit() && m.captured(u"t1").size() <= 2;
    if (plain && m.captured(u"t2").isEmpty())
        return std::nullopt;
    if (m.hasCaptured(u"t2") && !m.captured(u"t2").isEmpty()) {
        second = clockOf(m.captured(u"t2"));
        if (!second)
            return std::nullopt;
        // "7 to 9 pm": the first takes the second's half of the day
        if (first->meridiem.isEmpty() && !second->meridiem.isEmpty() && first->hour >= 1 &&
            first->hour <= 12)
            first->meridiem = second->meridiem;
    }
    const std::optional<QTime> from = timeOf(*first);
    if (!from)
        return std::nullopt;
    const QDateTime start(day, *from, zone);
    qint64 seconds = 0;
    if (second) {
        const std::optional<QTime> to = timeOf(*second);
        if (!to)
            return std::nullopt;
        QDateTime end(day, *to, zone);
        if (end <= start)
            end = end.addDays(1);
        seconds = start.secsTo(end);
    }
    return std::make_pair(start, seconds);
}

struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;
    QDate day;
};

} // namespace

WordDateRecognizer::WordDateRecognizer(QDate today, QTimeZone zone, bool monthFirst)
    : m_today(today)
    , m_zone(std::move(zone))
    , m_monthFirst(monthFirst)
{}

WordDateRecognizer WordDateRecognizer::local()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype month = format.indexOf(u'M');
    const qsizetype day = format.indexOf(u'd');
    return WordDateRecognizer(QDate::currentDate(), QTimeZone::systemTimeZone(),
                              month >= 0 && day >= 0 && month < day);
}

std::vector<FoundDate> WordDateRecognizer::find(const QString& text) const
{
    const Patterns& p = patterns();
    std::vector<Span> spans;

    // A date written without a year is its next coming day, today included.
    const auto named = [&](const QRegularExpressionMatch& m) -> QDate {
        const int month = monthNumber(m.captured(u"month"));
        const int day = m.captured(u"day").toInt();
        if (!m.captured(u"year").isEmpty())
            return QDate(m.captured(u"year").toInt(), month, day);
        for (int year = m_today.year(); year < m_today.year() + 8; ++year) {
            const QDate date(year, month, day);
            if (date.isValid() && date >= m_today)
                return date;
        }
        return {};
    };
    const auto numbered = [&](const QRegularExpressionMatch& m, bool mayTurn) -> QDate {
        int year = m.captured(u"year").toInt();
        if (m.captured(u"year").size() == 2)
            year += 2000;
        int day = m.captured(u"a").toInt();
        int month = m.captured(u"b").toInt();
        if (mayTurn && m_monthFirst)
            std::swap(day, month);
        QDate date(year, month, day);
        if (!date.isValid() && mayTurn)
            date = QDate(year, day, month); // 25/04 read month first, 04/25 day first
        return date;
    };

    const auto collect = [&](const QRegularExpression& re, auto dayOf) {
        auto it = re.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QDate day = dayOf(m);
            if (day.isValid())
                spans.push_back({m.capturedStart(), m.capturedEnd(), day});
        }
    };
    collect(p.monthDay, named);
    collect(p.dayMonth, named);
    collect(p.numeric, [&](const QRegularExpressionMatch& m) { return numbered(m, true); });
    collect(p.iso, [&](const QRegularExpressionMatch& m) { return numbered(m, false); });

    // the earliest, then the longest, of overlapping finds
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    std::vector<FoundDate> found;
    qsizetype reached = 0;
    for (const Span& span : spans) {
        if (span.start < reached)
            continue;
        FoundDate date{span.start, span.end - span.start, QDateTime(span.day, QTime(12, 0), m_zone),
                       0};
        const QRegularExpressionMatch tail =
            p.tail.match(text, span.end, QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption);
        if (tail.hasMatch()) {
            if (const auto times = timesOn(span.day, m_zone, tail)) {
                date.date = times->first;
                date.seconds = times->second;
                date.length = tail.capturedEnd() - span.start;
            }
        }
        reached = date.start + date.length;
        found.push_back(date);
    }

    const auto covered = [&](qsizetype start, qsizetype end) {
        return std::any_of(found.begin(), found.end(), [&](const FoundDate& d) {
            return start < d.start + d.length && d.start < end;
        });
    };
    static const QRegularExpression dotted(QStringLiteral(R"(^\d{1,2}\.\d{2}$)"));
    std::vector<FoundDate> bare;
    auto it = p.bare.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (covered(m.capturedStart(), m.capturedEnd()))
            continue;
        // "12.50" alone is more often a price than a time
        if (dotted.match(m.captured(u"t1")).hasMatch() && m.captured(u"at").isEmpty() &&
            m.captured(u"from").isEmpty() && m.captured(u"t2").isEmpty())
            continue;
        if (const auto times = timesOn(m_today, m_zone, m))
            bare.push_back({m.capturedStart(), m.capturedLength(), times->first, times->second});
    }
    found.insert(found.end(), bare.begin(), bare.end());
    std::sort(found.begin(), found.end(),
              [](const FoundDate& a, const FoundDate& b) { return a.start < b.start; });
    return found;
}
