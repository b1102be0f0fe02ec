#include "deck/DeckWord.h"

QString toRaw(DeckWord word)
{
    switch (word) {
    case DeckWord::music:
        return QStringLiteral("music");
    case DeckWord::today:
        return QStringLiteral("today");
    case DeckWord::tovo:
        return QStringLiteral("tovo");
    case DeckWord::shelf:
        return QStringLiteral("shelf");
    case DeckWord::all:
        return QStringLiteral("all");
    case DeckWord::call:
        return QStringLiteral("call");
    case DeckWord::timer:
        return QStringLiteral("timer");
    }
    return {};
}

std::optional<DeckWord> deckWordFromRaw(const QString& raw)
{
    for (const DeckWord word : allDeckWords)
        if (toRaw(word) == raw)
            return word;
    return std::nullopt;
}

namespace DeckWords {

QString title(DeckWord word)
{
    switch (word) {
    case DeckWord::music:
        return QStringLiteral("Music");
    case DeckWord::today:
        return QStringLiteral("Today");
    case DeckWord::tovo:
        return QStringLiteral("TOVO");
    case DeckWord::shelf:
        return QStringLiteral("Shelf");
    case DeckWord::all:
        return QStringLiteral("All");
    case DeckWord::call:
        return QStringLiteral("Call");
    case DeckWord::timer:
        return QStringLiteral("Timer");
    }
    return {};
}

QString help(DeckWord word)
{
    return word == DeckWord::all ? QStringLiteral("Everything else, by moment") : title(word);
}

std::optional<DeckCard> card(DeckWord word)
{
    switch (word) {
    case DeckWord::music:
        return DeckCard::music;
    case DeckWord::today:
        return DeckCard::today;
    case DeckWord::tovo:
        return DeckCard::tovo;
    case DeckWord::shelf:
        return std::nullopt;
    case DeckWord::all:
        return DeckCard::all;
    case DeckWord::call:
        return DeckCard::call;
    case DeckWord::timer:
        return DeckCard::timer;
    }
    return std::nullopt;
}

} // namespace DeckWords
