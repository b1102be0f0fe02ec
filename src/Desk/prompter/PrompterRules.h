#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// How a text becomes a script of words with keys that compare the way they
// sound, how heard words move the reading place, and how the words break
// into lines. Lengths count user-perceived characters.
namespace PrompterRules {

struct Script
{
    QStringList shown; // the words as written, split at white space
    QStringList keys;  // each shown word folded; a word of punctuation only has ""

    bool operator==(const Script&) const = default;
};

// Word indexes lower ..< upper.
struct Range
{
    int lower = 0;
    int upper = 0;

    bool contains(int index) const { return index >= lower && index < upper; }
    bool operator==(const Range&) const = default;
};

// How far ahead of the place one heard word may be found.
inline constexpr int lookAhead = 12;
// The characters of a line of the panel.
inline constexpr int width = 34;

// The text folded to compare spoken words: case and accents folded, the
// apostrophes taken out (so "c'est" is one word), then split at every
// character that is no letter, mark or number.
QStringList words(const QString& text);
Script script(const QString& text);
// The place after hearing `heard` from `from`: each word moves it past the
// first key of the next 12 that it matches (equal, or the same first five or
// more characters with lengths at most 2 apart); one-character words count
// only when they are numerals.
int advance(const QStringList& keys, int from, const QStringList& heard);
// Greedy breaking: as many words as fit in `width` characters with single
// spaces; a longer word sits alone.
std::vector<Range> lines(const QStringList& words, int width);
// The first line holding `index`; the last line when none does; 0 without lines.
int line(int index, const std::vector<Range>& lines);
// "[0..<2, 2..<3]".
QString describe(const std::vector<Range>& lines);

} // namespace PrompterRules
