#pragma once

#include "pills/ReplyDTO.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What is left of a buyer message's free reply window.
struct Fuse
{
    QDateTime endsAt;
    double fraction = 0; // left over the 24 h window, at most 1
    double left = 0;     // s from now to endsAt, always above 0

    bool operator==(const Fuse&) const = default;
};

namespace FuseRules {

inline constexpr double window = 86400;  // s, the 24 h of a free reply window
inline constexpr double ripe = 7200;     // s left under which a window is ripe
inline constexpr double ringStep = 1800; // s between two redraws of the ring
inline constexpr double ripeStep = 300;  // s between two redraws once ripe

// The fuse of a window end given as an internet date and time, with or
// without fractional seconds; none without an end, for a text that does not
// read (one without its offset included), or once the window has closed.
std::optional<Fuse> fuse(const std::optional<QString>& windowEndsAt, const QDateTime& now);

// The open message whose window closes first, with its fuse; on equal ends
// the earlier message in the list.
std::optional<std::pair<ReplyDTO, Fuse>> mostUrgent(const QList<ReplyDTO>& replies,
                                                    const QDateTime& now);

// "12 min left" under an hour (at least 1), else "2 h 5 min left".
QString leftText(const Fuse& fuse);

} // namespace FuseRules
