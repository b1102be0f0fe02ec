#pragma once

#include <QString>

// The one case- and diacritic-insensitive text fold: decomposed, case folded,
// combining marks dropped. No locale takes part.
namespace TextFold {

enum class Form {
    canonical,     // NFD: "É" -> "e", but "ﬁ" and "Ａ" stay themselves
    compatibility, // NFKD: ligatures and full-width letters fold too
};

QString fold(const QString& text, Form form = Form::canonical);

// A letter, a mark or a number: what words are made of.
bool wordCharacter(char32_t c);

// Spaces and tabs off both ends; other white space, line breaks included, stays.
QString trimBlanks(const QString& text);

} // namespace TextFold
