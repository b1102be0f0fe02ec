#pragma once

// The checks of the cards, bands and first run: the hover paths they rely
// on, the full-screen rules, the welcome, the essentials, the short card and
// the one alert band; then the full-screen behaviour of the closed notch.
namespace Dov2SelfTest {
void hover();
void fullscreen();
void welcome();
void essentials();
void shortCard();
void oneAlert();
// The six groups in their order.
void runStep();
// The two full-screen checks of the closed notch's wings, band and vial.
void fullscreenStep();
} // namespace Dov2SelfTest
