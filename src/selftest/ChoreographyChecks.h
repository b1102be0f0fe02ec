#pragma once

// Row "choreography" of the run order: the staged cascade of the open panel's
// rows, the hero artwork's flight from the wing into the card, the numbers of
// a player's answer and the artwork lookup's choice and search request.
namespace SelfTest {
void choreographyChecks();
} // namespace SelfTest
