#pragma once

#include <functional>

class QWidget;

// The lens's answer window: one window for the whole run, made at its first
// showing, brought forward at every showing.
namespace LensWindow {

// The answer card the window holds; the lens feature sets it. Without one
// the window stays empty.
std::function<QWidget*(QWidget* parent)>& card();

void show();
// The window once made; none before the first showing.
QWidget* window();

} // namespace LensWindow
