#pragma once

class QWidget;
class WrappedFilm;

// The small floating window of the weekly film, made on its first show and
// kept; closing hides it. It stays above other windows on every desktop and
// moves by dragging its background. It takes the keys (Escape, Return) but
// leaves the application's place among the desktop's windows as it is.
namespace WrappedWindow {

inline constexpr int kTop = 60; // pt under the top of the notch screen

// Shows this week's figures from the first slide, in a new film each time.
void show();
// The window and the film it shows; none before the first show.
QWidget* window();
WrappedFilm* film();

} // namespace WrappedWindow
