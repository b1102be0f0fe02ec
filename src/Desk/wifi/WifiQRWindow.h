#pragma once

#include "Desk/wifi/WifiCard.h"

#include <functional>
#include <optional>

class Defaults;
class QWidget;
class WifiAuto;
class WifiKeychain;

// The guest Wi-Fi panel: one floating card under the notch that never takes
// the focus, made on first show and only hidden afterwards.
namespace WifiQRWindow {

struct Services
{
    WifiAuto* wifi = nullptr;         // none: the shared one
    WifiKeychain* keychain = nullptr; // none: the shared one
    Defaults* settings = nullptr;     // none: the standard domain
    // Opens the settings window on its Guest Wi-Fi page; set by the Desk's setup.
    std::function<void()> openSettings;
};
Services& services();

// Chooses the card and shows it; `typed` only for Settings' Save.
// `handed`: the typed password as it stands, for this showing only (the
// keyring did not take it); none: the stored one.
void show(bool typed, const std::optional<QString>& handed = std::nullopt);
// The card `show` presents; none when there is neither a network nor a typed
// name (Settings opens on Guest Wi-Fi, with a pill, instead).
std::optional<WifiCard> choose(bool typed, const std::optional<QString>& handed = std::nullopt);

// The panel, none until first shown.
QWidget* window();

} // namespace WifiQRWindow
