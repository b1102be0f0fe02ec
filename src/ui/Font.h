#pragma once

#include <QFont>
#include <QString>

namespace Porcelain {
struct Looks;
}

// The font of every text of the notch. The interface face is registered from
// the system's font folder on first use, so text measures the same on every
// machine; sizes are pixels (one point is one logical pixel).
namespace Font {

enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// Registers the interface faces; later calls return the first answer.
// False when they are not installed: the platform's general font stands in.
bool registerInterface();
// The family of the system font: the interface face, or the stand-in.
QString systemFamily();

// The font for that size and weight in the look in force.
QFont ui(double size, Weight weight);
// The same rule for a given look and Outfit availability.
QFont ui(double size, Weight weight, const Porcelain::Looks& looks, bool hasOutfit);

// The system font at that size and weight, unchanged.
QFont system(double size, Weight weight);
// A named Outfit face ("Outfit-Medium") at that size.
QFont outfitFace(const QString& name, double size);

QFont::Weight qtWeight(Weight weight);

} // namespace Font

// The noir look's rules that the notch shares with the cards.
namespace Noir {
// Regular for the light weights, semibold for the heavy ones, else unchanged.
Font::Weight weight(Font::Weight weight);
} // namespace Noir
