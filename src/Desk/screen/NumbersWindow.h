#pragma once

#include <QStringList>

class QWidget;

// The floating panel that shows the numbers card under the notch: made on
// the first show and reused, never taking the focus.
namespace NumbersWindow {

inline constexpr int maxRows = 12;

QWidget* window(); // none until the first show
// Shows at most the first twelve numbers, hanging 60 pt below the screen's top.
void show(const QStringList& numbers);

} // namespace NumbersWindow
