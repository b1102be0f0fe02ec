#pragma once

#include <QString>

#include <functional>

class QDBusConnection;
class QObject;

// The desktop's accessibility bus (AT-SPI), found through the session bus.
namespace A11yBus {
// The desktop's accessibility switch (org.a11y.Status.IsEnabled); false when
// no accessibility bus answers.
bool enabled();
// The same switch on `bus` without waiting: `done` runs on the GUI thread,
// false when no accessibility bus answered within `timeoutMs`, unless
// `context` is gone by then.
void enabled(const QDBusConnection& bus, int timeoutMs, QObject* context,
             std::function<void(bool)> done);
// The private bus's address (org.a11y.Bus.GetAddress); empty when none.
QString address();
} // namespace A11yBus
