#pragma once

#include <QString>

#include <optional>

// One pill drawn as a row outside the notch. So far only the shortening of a
// buyer's message, which the alert band's face uses too.
class TovoPillView
{
public:
    // Blanks folded to one space; 10 words or more keep the first 9 and "…";
    // an empty message names its kind: "(message)", "(empty message)", "(image)".
    static QString firstWords(const std::optional<QString>& text,
                              const std::optional<QString>& type);
};
