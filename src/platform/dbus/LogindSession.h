#pragma once

#include <QString>

#include <functional>

class QDBusConnection;
class QObject;

// The logind session this process belongs to, on the system bus.
namespace LogindSession {

inline constexpr char service[] = "org.freedesktop.login1";
inline constexpr char interface[] = "org.freedesktop.login1.Session";

// Asks logind, without waiting, for the object path of this process's session
// (XDG_SESSION_ID where set, else by process id): `done` gets the path, or an
// empty path and the bus's error; dropped when `context` is gone by then.
void find(const QDBusConnection& system, QObject* context,
          std::function<void(const QString& path, const QString& error)> done);

} // namespace LogindSession
