#pragma once

#include "base/SelfTest.h"

#include <QRectF>

#include <functional>

// The deck's self-test group: the card at open, the words beside the camera,
// the All card, the noir look, the Today and Timer cards, the volume display,
// the music card, the shelf band and the Tovo switch. Every check reports,
// none stops the group; the hang-up rules' checks run after the volume check.
namespace DeckSelfTest {

// Rules of the open panel that live above the deck; the run fills them from
// the shell. A check whose rule is missing fails.
struct PanelRules
{
    // Whether the open panel is built, and whether it is drawn (else at opacity 0).
    std::function<bool(double ph, double c, bool expanded, bool warm)> panelPresent;
    std::function<bool(double ph, bool expanded)> openOrOpening;
    // The pages' rectangle in the 520-wide canvas for a notch height.
    std::function<QRectF(double notchH)> pageRect;
    // The music card that takes the skip swipe, for the panel's rectangle.
    std::function<QRectF(const QRectF& panel, double notchH)> cardRect;
};

void run(const SelfTest::Reporter& check, const PanelRules& rules);

} // namespace DeckSelfTest
