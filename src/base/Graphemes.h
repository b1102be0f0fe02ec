#pragma once

#include <QString>

// Text counted as the user sees it: a letter with its accents, a flag or an
// emoji is one character, and a cut never splits one.
namespace Graphemes {

qsizetype count(const QString& text);
// The first `n` characters; the whole text when it holds no more.
QString first(const QString& text, qsizetype n);

} // namespace Graphemes
