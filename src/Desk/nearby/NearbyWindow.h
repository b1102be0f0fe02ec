#pragma once

#include <QRectF>

#include <functional>
#include <optional>

class Defaults;
class Nearby;
class QWidget;
class Walkie;

// The Nearby panel: one floating card under the top of the notch's screen
// that never takes the focus, made on first show and only hidden afterwards.
namespace NearbyWindow {

struct Services
{
    Nearby* nearby = nullptr;     // none: the shared one
    Walkie* walkie = nullptr;     // none: the shared one
    Defaults* settings = nullptr; // none: the standard domain
    // The notch screen's frame; empty: the built-in screen, else the primary.
    std::function<std::optional<QRectF>()> screen;
    // The settings window on the Nearby page; empty: the pill actions' settingsPage.
    std::function<void()> openSettings;
};
Services& services();

// Puts a new card in the panel and brings it to the front under the screen's top.
void show();

// The panel, none until first shown.
QWidget* window();

} // namespace NearbyWindow
