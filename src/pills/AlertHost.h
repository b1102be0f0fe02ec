#pragma once

#include "pills/PillContent.h"

#include <optional>

// The pill queue's view of its host, the notch controller.
class AlertHost
{
public:
    virtual ~AlertHost() = default;
    // Whether the alert band may show a pill right now.
    virtual bool alertCanShow() const = 0;
    // Slide the band out for this pill, or in when given none.
    // Empty until the controller draws the band itself.
    virtual void alertBand(const std::optional<PillContent>& content) { (void)content; }
};
