#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One row of the journal of the last 24 hours.
struct FilRow
{
    QString id; // an upper-case UUID
    QDateTime t;
    QString kind;  // "reply", "meeting", "lead", "power", "site", "lane", "note", "away", ...
    QString title; // never the words of a buyer's message
    QString line;
    QString symbol;
    std::optional<QString> ref; // what the row can reopen

    bool operator==(const FilRow&) const = default;

    // A fresh upper-case UUID string.
    static QString newId();
    // Seconds since 2001-01-01 00:00:00 UTC, and back.
    static double toReference(const QDateTime& t);
    static QDateTime fromReference(double seconds);
    // The compact JSON array the sealed file holds; a row without a ref has
    // no "ref" key.
    static QByteArray encode(const QList<FilRow>& rows);
    // The rows of such an array; none when it is not one. Unknown keys are
    // ignored, and a "ref" that is missing or null is no ref.
    static std::optional<QList<FilRow>> decode(const QByteArray& json);
};
