#pragma once

#include "pills/PillContent.h"

#include <functional>

class QGraphicsObject;

// How the cards start, in the step the application's feature list runs, and
// the notch's pill view that the Desk's journal reaches.
namespace CardsSetup {

// What the tools and tiles reach of the controller and the settings window.
struct Links
{
    std::function<void()> stepAside; // the notch makes way for an answer
    std::function<void()> discover;  // the settings window on its Discover page
    std::function<void()> settings;  // the settings window
};
// What the tools and tiles of the cards reach, then the welcome.
void start(const Links& links);

// The pill row's words of the platform's leads and sites, with the pill
// actions' table.
void fillPillTexts();

// The notch's own pill view of a content, whose tap calls onTap.
QGraphicsObject* pillView(const PillContent& content, std::function<void()> onTap);

} // namespace CardsSetup
