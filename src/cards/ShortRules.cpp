#include "cards/ShortRules.h"

#include "ui/Font.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace ShortRules {

std::optional<NotchState::Activity> closedWings(std::optional<ShortMoment> moment, bool quiet)
{
    if (quiet || !moment)
        return std::nullopt;
    switch (*moment) {
    case ShortMoment::call:
        return NotchState::Activity::call;
    case ShortMoment::timer:
        return NotchState::Activity::timer;
    }
    return std::nullopt;
}

double buttonWidth(const QString& title, bool primary, bool ghost)
{
    const QFont font = Font::ui(13, primary ? Font::Weight::semibold : Font::Weight::medium);
    const double words = std::ceil(QFontMetricsF(font).horizontalAdvance(title));
    return words + 18 + (ghost ? 16 : 24);
}

std::vector<Button> buttons(ShortMoment moment, bool held)
{
    switch (moment) {
    case ShortMoment::call:
        return {
            {.title = held ? QStringLiteral("Unmute") : QStringLiteral("Mute"),
             .symbol = held ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash.fill"),
             .action = held ? NoirAction::unmute : NoirAction::mute},
            {.title = QStringLiteral("End"),
             .symbol = QStringLiteral("phone.down.fill"),
             .action = NoirAction::end,
             .primary = true},
        };
    case ShortMoment::timer:
        return {
            {.title = held ? QStringLiteral("Resume") : QStringLiteral("Pause"),
             .symbol = held ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"),
             .action = held ? NoirAction::resume : NoirAction::pause,
             .primary = true},
            {.title = QStringLiteral("+5 min"),
             .symbol = QStringLiteral("plus"),
             .action = NoirAction::more5,
             .ghost = true},
            {.title = QStringLiteral("Stop"),
             .symbol = QStringLiteral("stop.fill"),
             .action = NoirAction::stop,
             .ghost = true},
        };
    }
    return {};
}

QSizeF cardSize(ShortMoment moment, const QSizeF& notch)
{
    double row = 0;
    const std::vector<Button> list = buttons(moment, true);
    for (const Button& b : list)
        row += buttonWidth(b.title, b.primary, b.ghost);
    row += buttonGap * double(list.size() - 1) + 2 * inset;
    const double width = std::max(notch.width() + 120, std::ceil(row));
    return {width, notch.height() + lineHeight + buttonHeight + inset};
}

} // namespace ShortRules
