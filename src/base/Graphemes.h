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
// The same, keeping no more than `units` UTF-16 code units: a cluster that
// would pass that bound is left out with all that follows. Only about `units`
// of the text are read, however long it is.
QString first(const QString& text, int limit, qsizetype units);
// Each one in order.
QStringList split(const QString& text);
} // namespace Graphemes
