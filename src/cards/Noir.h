#pragma once

#include "shell/Font.h"

// The noir look's rules that the notch shares with the cards.
namespace Noir {
// Regular for the light weights, semibold for the heavy ones, else unchanged.
Font::Weight weight(Font::Weight weight);
} // namespace Noir
