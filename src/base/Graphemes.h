#pragma once

#include <QString>

// User-perceived characters (grapheme clusters), the unit every length
// limit on shown or sent text counts in.
namespace Graphemes {
// How many `text` holds.
int count(const QString& text);
// The first `limit` of `text`; the whole text when it holds no more, and
// the empty string for a limit of 0 or less.
QString first(const QString& text, int limit);
// Each one in order.
QStringList split(const QString& text);
} // namespace Graphemes
