#pragma once

#include "Tovo/sales/StockDTO.h"

#include <QList>
#include <QString>

#include <optional>

// How the stock is ordered and worded.
namespace StockRules {

// Numbered floors from the top down, the ground floor ("gf", any case) last,
// labels that are no number first; a stable sort, so ties keep the server's order.
QList<StockFloorDTO> topDown(const QList<StockFloorDTO>& floors);
// en_US figures with at most two fraction digits and none trailing:
// "310,000", "120.5", "145".
QString number(double value);
// "F07-A1 · sold · 145 m² · $310,000"; under the veil only a sold unit's
// price is hidden.
QString line(const StockUnitDTO& unit, bool veiled);
// "1 sold · 1 reserved · 1 available"; "—" without counts.
QString counts(const std::optional<StockCountsDTO>& counts);

} // namespace StockRules
