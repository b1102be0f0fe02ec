#pragma once

#include "deck/DeckCard.h"
#include "deck/DeckWord.h"
#include "settings/ModeRules.h"

#include <optional>
#include <vector>

// The arithmetic of the word band of the open notch, in points: 464 pt split
// by the camera housing, 10 pt kept free on each side of it.
namespace DeckEarsMath {

inline constexpr double bandW = 464;
inline constexpr double cameraGap = 10;
inline constexpr double wordGap = 2;

struct Box
{
    DeckWord word;
    double minX = 0;
    double maxX = 0;
    bool operator==(const Box&) const = default;
};

// The title at 13 pt medium in the notch's type, rounded up, plus 8 pt each
// side; never under 28.
double wordWidth(DeckWord word);
double need(const std::vector<DeckWord>& words);
// The room per side: (464 − notchW) / 2 − 10, at least 0.
double room(double notchW);
bool tovoWordFits(double notchW);
// From the ear's outer edge towards the camera; a fifth word stands outermost.
std::vector<DeckWord> left(bool tovoOn, double notchW, std::optional<DeckWord> fifth);
std::vector<DeckWord> right();
// The words of a layout that a mode shows: Full all of them, Simple none,
// since each leads to a card or a page Simple puts away (its right ear holds
// the Settings word instead).
std::vector<DeckWord> kept(OmbryMode mode, const std::vector<DeckWord>& words);
// How far each ear grows past its room for a fifth word; 0 without one.
double overflow(bool tovoOn, double notchW, std::optional<DeckWord> fifth);
// The words' extents for a notch centred at `mid`: the left words in order,
// then All, then Shelf.
std::vector<Box> boxes(double notchW, double mid, bool tovoOn, std::optional<DeckWord> fifth);
// The word that shows as marked for the card on show.
struct MarkInputs
{
    bool shelfPage = false;
    std::optional<DeckWord> fifth;
    DeckCard card = DeckCard::music;
    bool tovoShown = false; // the TOVO word is among the left words
};
DeckWord marked(const MarkInputs& in);

} // namespace DeckEarsMath
