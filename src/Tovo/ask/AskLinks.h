#pragma once

#include "Tovo/assist/Grab.h"

#include <QString>

#include <functional>
#include <optional>

// What the ask bar reaches outside its folder, each filled by its owner.
namespace AskLinks {

// Opens the reply drafts on a selected text; empty: nothing happens.
using DraftReply = std::function<void(const QString& source, const std::optional<Grab::Target>&)>;
DraftReply& draftReply();

} // namespace AskLinks
