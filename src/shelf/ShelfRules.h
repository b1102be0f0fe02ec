#pragma once

#include <QSet>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

// The shelf's selection rule, as a file manager selects: command toggles,
// shift takes the range from the anchor, a plain click selects one tile or,
// on the only selected tile, nothing.
namespace ShelfRules {

struct Selection
{
    QSet<QUrl> selected;
    std::optional<QUrl> anchor;
    bool operator==(const Selection&) const = default;
};

struct Click
{
    QUrl tapped;
    bool command = false;
    bool shift = false;
};

Selection select(const std::vector<QUrl>& items, const Selection& now, const Click& click);

} // namespace ShelfRules
