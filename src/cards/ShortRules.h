#pragma once

#include "notch/NotchState.h"
#include "notch/ShortMoment.h"
#include "ui/NoirKit.h"

#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace ShortRules {
// The wings the closed notch shows for a live moment: none while quiet or
// without a moment.
std::optional<NotchState::Activity> closedWings(std::optional<ShortMoment> moment, bool quiet);
// A short-card button's width in points: its title at 13 pt (semibold when
// primary, else medium) rounded up, plus 18, plus 16 for a ghost button or
// 24 for a filled one.
double buttonWidth(const QString& title, bool primary, bool ghost);

// One button of a short card.
struct Button
{
    QString title;
    QString symbol;
    NoirAction action;
    bool primary = false; // semibold, the moment's main answer
    bool ghost = false;   // outlined rather than filled
    bool operator==(const Button&) const = default;
};
// A call's Mute (Unmute while `held`) and End; a timer's Pause (Resume while
// `held`), +5 min and Stop.
std::vector<Button> buttons(ShortMoment moment, bool held);

inline constexpr double buttonHeight = 32;
inline constexpr double buttonGap = 8;   // between two buttons
inline constexpr double inset = 16;      // the card's side and bottom margin
inline constexpr double lineHeight = 22; // the moment's line under the notch
// The card under a notch of `notch`: 60 pt wider each side than the notch,
// or as wide as its buttons need, and tall enough for the line and a row of
// buttons below the notch's height.
QSizeF cardSize(ShortMoment moment, const QSizeF& notch);
} // namespace ShortRules
