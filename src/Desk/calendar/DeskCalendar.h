#pragma once

#include "Desk/DeskEvent.h"

#include <QString>

#include <optional>

// One calendar of the store, shown or hidden.
struct DeskCalendar
{
    QString id;
    QString title;
    QString source; // the account it belongs to; "" when none
    std::optional<DeskRGB> color;

    bool operator==(const DeskCalendar&) const = default;
};
