#pragma once

#include "Tovo/assist/Grab.h"

#include <QString>

#include <functional>
#include <optional>

class QScreen;

// What the ask bar reaches outside its folder, each filled by its owner.
namespace AskLinks {

// The screen of the notch, which the bar sits under; empty or none: no frame.
std::function<QScreen*()>& notchScreen();

// Opens the reply drafts on a selected text; empty: nothing happens.
using DraftReply = std::function<void(const QString& source, const std::optional<Grab::Target>&)>;
DraftReply& draftReply();

} // namespace AskLinks
