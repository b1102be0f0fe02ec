#pragma once

class QWidget;

// The one "Construction" window: made on the first show, centred once, kept
// for the life of the application with its sheet; every show brings it
// forward and reloads the sites.
namespace SitesWindow {

QWidget* window(); // none until the first show

void show();

} // namespace SitesWindow
