#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The one reader of the server's dates: an internet date and time
// ("2099-01-01T00:00:00.000Z", "2026-10-08T12:00:00+02:00"), with fractional
// seconds or without. A text without its zone offset says nothing of when it
// is, so it is no date; nor is anything outside that form or its ranges.
namespace InternetDate {
// The instant in UTC; fractions finer than a millisecond are dropped.
std::optional<QDateTime> read(const QString& text);
} // namespace InternetDate
