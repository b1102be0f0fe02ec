#pragma once

#include "Tovo/lens/LensQuery.h"

#include <QString>

#include <optional>

// Finds in a piece of selected text what the lens can ask about: a receipt
// number, a dov reference, a phone number, a bare reference or a buyer's name,
// in that order of preference. Looks at the first 300 graphemes only.
namespace LensRecognizer {

std::optional<LensQuery> recognize(const QString& text);

// The first 300 graphemes, blank runs made one blank, trimmed.
QString normalized(const QString& text);

} // namespace LensRecognizer
