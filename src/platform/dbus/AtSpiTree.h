#pragma once

#include "platform/dbus/A11yTree.h"

#include <QString>

#include <memory>

// One running application's accessibility tree over AT-SPI, spoken on D-Bus
// directly: libatspi's caches and GLib hookup are not safe off the main
// thread, and the walk runs on the thread pool.
namespace AtSpiTree {

// The application with that process id on the accessibility bus at `address`
// (org.a11y.Bus.GetAddress), on a connection of the tree's own that closes
// with it. Every call waits at most 0.6 s. A bus that cannot be reached, or an
// application not (yet) on it, gives a tree with no windows.
std::unique_ptr<A11yTree> open(const QString& address, qint32 pid);

} // namespace AtSpiTree
