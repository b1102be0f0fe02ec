#pragma once

#include "Tovo/sales/EventsDTO.h"
#include "Tovo/sales/SitesDTO.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// How a construction project is drawn and worded, and the pill of a
// construction event.
namespace SiteRules {

// Each floor's fill from 0 to 1, bottom first: the sub-steps with a floor of
// the concrete phase (key "slab…"), else of the first phase that has any;
// none without such a phase.
std::optional<std::vector<double>> floors(const SiteProjectDTO& project);
// The project's progress from 0 to 1; none without phases or a progress.
std::optional<double> fill(const SiteProjectDTO& project);
// "42 %", halves away from zero, within 0…100; "—" without phases or a progress.
QString percent(const SiteProjectDTO& project);
// "2027-01" gives "Jan 2027"; none for a month outside 1…12 or a text that
// does not read. A full date reads as its month.
std::optional<QString> month(const std::optional<QString>& text);
// "this month", "next month", "in 3 months", "1 month behind plan",
// "3 months behind plan", against the month of `today`; the day plays no part.
std::optional<QString> relative(const std::optional<QString>& text, const QDate& today);
// "unlocks 6 payments ($214,000)" for the verb "unlocks"; none without at
// least one payment call.
std::optional<QString> unlocks(const std::optional<UnlockDTO>& unlock, bool veiled,
                               const QString& verb);
// The milestone line: step, month, how far, what it unlocks, joined by " · ".
QString caption(const SiteProjectDTO& project, const QDate& today, bool veiled);

// The pill of a "phase.done" event (exact case); none for any other kind.
std::optional<SitePill> pill(const NotchEventDTO& event);
// The pill's second line: the project, then "6 payment calls ready ($214,000)";
// "On the construction plan" when neither is there.
QString pillLine(const SitePill& pill, bool veiled);

} // namespace SiteRules
