#include "shelf/ShelfRules.h"

#include <algorithm>

namespace ShelfRules {

Selection select(const std::vector<QUrl>& items, const Selection& now, const Click& click)
{
    const QUrl& tapped = click.tapped;
    if (click.command) {
        Selection out{now.selected, tapped};
        if (out.selected.contains(tapped))
            out.selected.remove(tapped);
        else
            out.selected.insert(tapped);
        return out;
    }
    if (click.shift && now.anchor) {
        const auto i = std::find(items.begin(), items.end(), *now.anchor);
        const auto j = std::find(items.begin(), items.end(), tapped);
        if (i != items.end() && j != items.end()) {
            Selection out{{}, now.anchor};
            for (auto it = std::min(i, j); it <= std::max(i, j); ++it)
                out.selected.insert(*it);
            return out;
        }
    }
    if (now.selected.size() == 1 && now.selected.contains(tapped))
        return {};
    return {{tapped}, tapped};
}

} // namespace ShelfRules
