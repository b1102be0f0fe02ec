#include "deck/DeckCard.h"

QString toRaw(DeckCard card)
{
    switch (card) {
    case DeckCard::music:
        return QStringLiteral("music");
    case DeckCard::tovo:
        return QStringLiteral("tovo");
    case DeckCard::today:
        return QStringLiteral("today");
    case DeckCard::timer:
        return QStringLiteral("timer");
    case DeckCard::call:
        return QStringLiteral("call");
    case DeckCard::all:
        return QStringLiteral("all");
    }
    return {};
}

std::optional<DeckCard> deckCardFromRaw(const QString& raw)
{
    for (const DeckCard card : allDeckCards)
        if (toRaw(card) == raw)
            return card;
    return std::nullopt;
}
