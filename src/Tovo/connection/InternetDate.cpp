#include "Tovo/connection/InternetDate.h"

#include <QDate>
#include <QTime>

namespace InternetDate {
namespace {

// Reads a run of exactly `count` ASCII digits at `at`, moving past them.
std::optional<int> digits(const QString& text, qsizetype& at, int count)
{
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text.at(at + i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    at += count;
    return value;
}

bool take(const QString& text, qsizetype& at, char16_t c)
{
    if (at >= text.size() || text.at(at).unicode() != c)
        return false;
    ++at;
    return true;
}

// ".123": the milliseconds of one to nine digits; none without a point.
std::optional<int> fraction(const QString& text, qsizetype& at, bool& bad)
{
    if (!take(text, at, u'.'))
        return 0;
    int ms = 0;
    int count = 0;
    while (at < text.size() && text.at(at).unicode() >= u'0' && text.at(at).unicode() <= u'9') {
        if (count < 3)
            ms = ms * 10 + (text.at(at).unicode() - u'0');
        ++count;
        ++at;
    }
    if (count == 0 || count > 9) {
        bad = true;
        return std::nullopt;
    }
    for (int i = count; i < 3; ++i)
        ms *= 10;
    return ms;
}

// "Z" or "+hh:mm" / "-hh:mm" as seconds east of UTC.
std::optional<int> offset(const QString& text, qsizetype& at)
{
    if (take(text, at, u'Z'))
        return 0;
    int sign = 0;
    if (take(text, at, u'+'))
        sign = 1;
    else if (take(text, at, u'-'))
        sign = -1;
    else
        return std::nullopt;
    const auto hours = digits(text, at, 2);
    if (!hours || !take(text, at, u':'))
        return std::nullopt;
    const auto minutes = digits(text, at, 2);
    if (!minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    return sign * (*hours * 3600 + *minutes * 60);
}

} // namespace

std::optional<QDateTime> read(const QString& text)
{
    qsizetype at = 0;
    const auto year = digits(text, at, 4);
    if (!year || !take(text, at, u'-'))
        return std::nullopt;
    const auto month = digits(text, at, 2);
    if (!month || !take(text, at, u'-'))
        return std::nullopt;
    const auto day = digits(text, at, 2);
    if (!day || !take(text, at, u'T'))
        return std::nullopt;
    const auto hour = digits(text, at, 2);
    if (!hour || !take(text, at, u':'))
        return std::nullopt;
    const auto minute = digits(text, at, 2);
    if (!minute || !take(text, at, u':'))
        return std::nullopt;
    const auto second = digits(text, at, 2);
    if (!second)
        return std::nullopt;
    bool bad = false;
    const auto ms = fraction(text, at, bad);
    if (bad)
        return std::nullopt;
    const auto east = offset(text, at);
    if (!east || at != text.size())
        return std::nullopt;

    const QDate date(*year, *month, *day);
    // QTime refuses 24:00 and a leap second; neither is sent
    const QTime time(*hour, *minute, *second, *ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-*east);
}

} // namespace InternetDate
