#pragma once

#include "pills/PillContent.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// When a charger loss is a power cut, and the texts of its pills.
namespace RiriradRules {

// The whole local network fell from 5 s before the charger loss to 45 s after it.
bool isCut(const QDateTime& acLost, const std::optional<QDateTime>& netDown);
// "12 min", "1 h", "1 h 12 min": whole minutes, never below one.
QString duration(double seconds);
// The pill for the charger's return after a cut of `seconds`.
PowerPill back(double seconds);
// The pill for a cut that began at `at`, its time of day in `zone`.
PowerPill onset(const QDateTime& at, const QTimeZone& zone);

} // namespace RiriradRules
