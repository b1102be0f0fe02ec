#pragma once

#include "pills/LeadDTO.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// When an enquiry came in, how old it reads, and which enquiries of an
// answer are announced with a pill.
namespace LeadRules {

// An internet date and time, with fractional seconds or without; else the
// site's own "yyyy-MM-dd HH:mm:ss" in UTC, read from the first 19 characters
// ("2026-10-08 10:31:00" and "2026-10-08T10:31:00.000Z" are one instant).
std::optional<QDateTime> date(const std::optional<QString>& text);

// "just now", "7 min ago", "3 h ago", "2 days ago"; "—" without a date. A
// time ahead of `now` reads "just now".
QString ago(const std::optional<QString>& text, const QDateTime& now);

// The uncontacted rows to announce, in the order of `rows`. With nothing seen
// yet (the first read since launch) only those received within the last
// hour (or ahead of `now`); afterwards every row whose id was never seen.
QList<LeadDTO> newPills(const std::optional<QSet<qint64>>& previous, const QList<LeadDTO>& rows,
                        const QDateTime& now);

} // namespace LeadRules
