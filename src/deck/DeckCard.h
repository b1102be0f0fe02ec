#pragma once

#include <QString>

#include <array>
#include <optional>

// The cards of the open notch, in the order of every listing.
enum class DeckCard { music, tovo, today, timer, call, all };

inline constexpr std::array<DeckCard, 6> allDeckCards{DeckCard::music, DeckCard::tovo,
                                                      DeckCard::today, DeckCard::timer,
                                                      DeckCard::call,  DeckCard::all};

QString toRaw(DeckCard card);
// A value that names no card gives none.
std::optional<DeckCard> deckCardFromRaw(const QString& raw);
