#pragma once

#include <QString>

// The desktop's accessibility bus (AT-SPI), found through the session bus.
namespace A11yBus {
// The desktop's accessibility switch (org.a11y.Status.IsEnabled); false when
// no accessibility bus answers.
bool enabled();
// The private bus's address (org.a11y.Bus.GetAddress); empty when none.
QString address();
} // namespace A11yBus
