#pragma once

#include "ui/Font.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class Defaults;

// The looks of the notch, chosen once at launch: noir (the default black),
// porcelain (ivory), classic, and outfit (black with the Outfit typeface).
namespace Porcelain {

struct Looks
{
    bool on = false; // porcelain
    bool classic = false;
    bool outfitStyle = false;
    bool touch() const { return on || outfitStyle; } // the looks with the Outfit faces
    bool noir() const { return !on && !classic && !outfitStyle; }
    bool operator==(const Looks&) const = default;
};

// BRISEL_STYLE, when set, replaces the three style switches entirely.
Looks decide(const std::optional<QString>& styleEnv, const Defaults& defaults);

const Looks& looks(); // decided on first use, fixed for the process
inline bool on()
{
    return looks().on;
}
inline bool classic()
{
    return looks().classic;
}
inline bool outfitStyle()
{
    return looks().outfitStyle;
}
inline bool touch()
{
    return looks().touch();
}
inline bool noir()
{
    return looks().noir();
}

// The colours of the porcelain look.
inline QColor ivoryTop()
{
    return QColor(253, 252, 249);
}
inline QColor ivoryFoot()
{
    return QColor(239, 236, 229);
}
inline QColor ink()
{
    return QColor(28, 26, 23);
}
inline QColor coral()
{
    return QColor(242, 144, 107);
}
inline QColor coralDeep()
{
    return QColor(185, 83, 47);
}
inline QColor green()
{
    return QColor(34, 197, 94);
}
inline QColor shade()
{
    return QColor(52, 38, 26);
}

// The tone of the porcelain drop, highest priority first.
enum class Tone { call, timer, meeting, playing };

// What is on now, as the drop sees it.
struct ToneInputs
{
    bool call = false;    // a call is current
    bool timer = false;   // a desk timer runs
    bool meeting = false; // the chip's meeting is upcoming, starting or on
    bool playing = false; // music plays
};
// The first tone that applies, or none.
std::optional<Tone> tone(const ToneInputs& in);

// The Outfit face for a weight, one step lighter than asked.
QString outfit(Font::Weight weight);
// The Outfit faces can be made: they ship in the fonts folder beside the
// executable or are installed. Decided once, and only in the touch looks,
// the ones that use them (asking reads every installed font).
bool hasOutfit();
// The font that measures notch text: the Outfit face in the touch looks when
// available, else the system font, with neither the noir weights nor its floor.
QFont nsFont(double size, Font::Weight weight);
QFont nsFont(double size, Font::Weight weight, const Looks& looks, bool hasOutfit);

} // namespace Porcelain

namespace Color {
// Content drawn on the shell: ink on porcelain, white on the black looks.
QColor onShell();
QColor onShell(bool porcelain);
} // namespace Color
