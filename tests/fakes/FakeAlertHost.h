#pragma once

#include "pills/AlertHost.h"

#include <optional>
#include <vector>

// A host of the pill queue whose availability the test sets; it keeps every
// band call it received.
class FakeAlertHost final : public AlertHost
{
public:
    bool canShow = true;
    std::vector<std::optional<PillContent>> bands; // in call order

    bool alertCanShow() const override { return canShow; }
    void alertBand(const std::optional<PillContent>& content) override { bands.push_back(content); }
};
