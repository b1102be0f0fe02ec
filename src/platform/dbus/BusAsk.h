#pragma once

#include <functional>

class QDBusConnection;
class QDBusMessage;
class QObject;

// One bus call that never waits: `done` gets the reply on the GUI thread, or
// an error when the bus is not connected or nothing answered within
// `timeoutMs`; it is dropped when `context` is gone by then.
namespace BusAsk {
void later(const QDBusConnection& bus, const QDBusMessage& message, int timeoutMs, QObject* context,
           std::function<void(const QDBusMessage& reply)> done);
} // namespace BusAsk
