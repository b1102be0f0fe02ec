#pragma once

#include "pills/TovoPills.h"

#include <functional>
#include <utility>

// The shelf's result pills, handed to `seen`; no notch here: a controller of
// an earlier test may have left itself as the host.
inline void catchShelfPills(std::function<void(const PowerPill&)> seen)
{
    TovoPills::shared().clearForTest();
    TovoPills::shared().host = nullptr;
    TovoPills::shared().notchOpen = [] { return false; };
    TovoPills::shared().onShow = [seen = std::move(seen)](const PillContent& content) {
        if (const auto* pill = std::get_if<PowerPill>(&content))
            seen(*pill);
    };
}
