#pragma once

#include <QString>

#include <optional>

class Defaults;

// The looks of the notch, chosen once at launch: noir (the default black),
// porcelain (ivory), classic, and outfit (black with the Outfit typeface).
namespace Porcelain {

struct Looks
{
    bool on = false;          // porcelain
    bool classic = false;
    bool outfitStyle = false;
    bool touch() const { return on || outfitStyle; }   // the looks with the Outfit faces
    bool noir() const { return !on && !classic && !outfitStyle; }
    bool operator==(const Looks&) const = default;
};

// BRISEL_STYLE, when set, replaces the three style switches entirely.
Looks decide(const std::optional<QString>& styleEnv, const Defaults& defaults);

const Looks& looks();   // decided on first use, fixed for the process
inline bool on() { return looks().on; }
inline bool classic() { return looks().classic; }
inline bool outfitStyle() { return looks().outfitStyle; }
inline bool touch() { return looks().touch(); }
inline bool noir() { return looks().noir(); }

} // namespace Porcelain
