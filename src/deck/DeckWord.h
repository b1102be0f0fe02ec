#pragma once

#include "deck/DeckCard.h"

#include <QString>

#include <array>
#include <optional>

// The words in the ears beside the camera.
enum class DeckWord { music, today, tovo, shelf, all, call, timer };

inline constexpr std::array<DeckWord, 7> allDeckWords{
    DeckWord::music, DeckWord::today, DeckWord::tovo, DeckWord::shelf,
    DeckWord::all,   DeckWord::call,  DeckWord::timer};

QString toRaw(DeckWord word);
std::optional<DeckWord> deckWordFromRaw(const QString& raw);

namespace DeckWords {
QString title(DeckWord word); // drawn and spoken
QString help(DeckWord word);  // the pointer's help text
// The card a tap opens; the shelf word opens the shelf page instead.
std::optional<DeckCard> card(DeckWord word);
} // namespace DeckWords
