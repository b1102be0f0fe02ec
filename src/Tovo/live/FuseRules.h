#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What is left of a buyer message's free reply window.
struct Fuse
{
    QDateTime endsAt;
    double fraction = 0; // left over the 24 h window, at most 1
    double left = 0;     // s from now to endsAt, always above 0

    bool operator==(const Fuse&) const = default;
};

namespace FuseRules {

// The fuse of a window end given as an ISO-8601 date and time with its
// offset, with or without fractional seconds; none without an end, for a text
// that does not read, or once the window has closed.
std::optional<Fuse> fuse(const std::optional<QString>& windowEndsAt, const QDateTime& now);

// "12 min left" under an hour (at least 1), else "2 h 5 min left".
QString leftText(const Fuse& fuse);

} // namespace FuseRules
