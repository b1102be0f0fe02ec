#pragma once

#include "platform/dbus/FocusText.h"

#include <QString>

#include <optional>

// Reads the text the user selected in the application in front, and where it
// came from, so that an answer can later be written back into the same place.
namespace Grab {

// The application (pid) and the object (bus name and path) that held the focus.
using Target = FocusText::Target;

struct Selection
{
    std::optional<QString> text; // trimmed, at most 6000 user-perceived characters
    std::optional<Target> target;
    bool operator==(const Selection&) const = default;
};

// The longest text kept, in graphemes.
inline constexpr int maxGraphemes = 6000;

// Reads the focus and its selection now. Without the accessibility switch, a
// focus in this application or no focus at all: neither. A target without a
// selection (or with only blanks) comes back without text.
Selection selection();
Selection selection(FocusText& focus);

// Trimmed of blanks and line breaks and cut at maxGraphemes; none when nothing is left.
std::optional<QString> kept(const QString& selected);

} // namespace Grab
