#include "deck/DeckEarsMath.h"

#include "ui/Porcelain.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace DeckEarsMath {

double wordWidth(DeckWord word)
{
    const QFontMetricsF metrics(Porcelain::nsFont(13, Font::Weight::medium));
    const double text = std::ceil(metrics.horizontalAdvance(DeckWords::title(word)));
    return std::max(text + 16, 28.0);
}

double need(const std::vector<DeckWord>& words)
{
    if (words.empty())
        return 0;
    double sum = 0;
    for (const DeckWord w : words)
        sum += wordWidth(w);
    return sum + wordGap * double(words.size() - 1);
}

double room(double notchW)
{
    return std::max((bandW - notchW) / 2 - cameraGap, 0.0);
}

bool tovoWordFits(double notchW)
{
    return need({DeckWord::music, DeckWord::today, DeckWord::tovo}) <= room(notchW);
}

std::vector<DeckWord> left(bool tovoOn, double notchW, std::optional<DeckWord> fifth)
{
    std::vector<DeckWord> words;
    if (fifth)
        words.push_back(*fifth);
    words.push_back(DeckWord::music);
    words.push_back(DeckWord::today);
    if (tovoOn && tovoWordFits(notchW))
        words.push_back(DeckWord::tovo);
    return words;
}

std::vector<DeckWord> right()
{
    return {DeckWord::shelf, DeckWord::all};
}

std::vector<DeckWord> kept(OmbryMode mode, const std::vector<DeckWord>& words)
{
    switch (mode) {
    case OmbryMode::full:
        return words;
    case OmbryMode::simple:
        return {};
    }
    return words;
}

double overflow(bool tovoOn, double notchW, std::optional<DeckWord> fifth)
{
    if (!fifth)
        return 0;
    return std::max(std::ceil(need(left(tovoOn, notchW, fifth)) - room(notchW)), 0.0);
}

std::vector<Box> boxes(double notchW, double mid, bool tovoOn, std::optional<DeckWord> fifth)
{
    const double r = room(notchW);
    const double g = overflow(tovoOn, notchW, fifth);
    std::vector<Box> out;
    double x = mid - notchW / 2 - cameraGap - (r + g);
    for (const DeckWord w : left(tovoOn, notchW, fifth)) {
        const double width = wordWidth(w);
        out.push_back({w, x, x + width});
        x += width + wordGap;
    }
    const double e = mid + notchW / 2 + cameraGap + r + g;
    const double allStart = e - wordWidth(DeckWord::all);
    out.push_back({DeckWord::all, allStart, e});
    const double shelfEnd = allStart - wordGap;
    out.push_back({DeckWord::shelf, shelfEnd - wordWidth(DeckWord::shelf), shelfEnd});
    return out;
}

DeckWord marked(const MarkInputs& in)
{
    if (in.shelfPage)
        return DeckWord::shelf;
    if (in.fifth == DeckWord::timer && in.card == DeckCard::timer)
        return DeckWord::timer;
    if (in.fifth == DeckWord::call && in.card == DeckCard::call)
        return DeckWord::call;
    switch (in.card) {
    case DeckCard::music:
        return DeckWord::music;
    case DeckCard::tovo:
        return in.tovoShown ? DeckWord::tovo : DeckWord::all;
    case DeckCard::today:
        return DeckWord::today;
    case DeckCard::timer:
    case DeckCard::call:
    case DeckCard::all:
        return DeckWord::all;
    }
    return DeckWord::all;
}

} // namespace DeckEarsMath
