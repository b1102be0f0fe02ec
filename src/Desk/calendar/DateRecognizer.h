#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <vector>

// One date found in a text.
struct FoundDate
{
    qsizetype start = 0; // in UTF-16 units of the text searched
    qsizetype length = 0;
    QDateTime date;     // local; noon of the day when the text holds no time
    qint64 seconds = 0; // length of a "from … to …" range, 0 when none

    bool operator==(const FoundDate&) const = default;
};

// What finds dates in recognised text, in text order.
class DateRecognizer
{
public:
    virtual ~DateRecognizer() = default;
    virtual std::vector<FoundDate> find(const QString& text) const = 0;
};

// English and French dates and times: month and weekday names, numeric
// dates, "at"/"à"/comma before a time, ranges and bare times (today).
class WordDateRecognizer : public DateRecognizer
{
public:
    // `monthFirst` reads 03/04/2026 as March 4; otherwise day first.
    WordDateRecognizer(QDate today, QTimeZone zone, bool monthFirst = false);
    // Today and the zone of this computer, month first where its locale writes it so.
    static WordDateRecognizer local();

    std::vector<FoundDate> find(const QString& text) const override;

private:
    QDate m_today;
    QTimeZone m_zone;
    bool m_monthFirst;
};
