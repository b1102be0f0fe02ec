#pragma once

#include <QPointer>

class NotchController;

// The one weak way from outside the notch (the welcome, the essentials page,
// the mode hooks) to the running notch controller.
namespace Dov2Hooks {
QPointer<NotchController>& controller();
} // namespace Dov2Hooks
