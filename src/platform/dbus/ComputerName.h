#pragma once

#include <QString>

class QDBusConnection;

// The name people gave this computer: hostnamed's pretty host name
// (org.freedesktop.hostname1, asked with a 300 ms limit), else the host
// name; empty when neither is set.
namespace ComputerName {

QString read();
// The same with hostnamed on a bus of the caller's choosing.
QString read(const QDBusConnection& bus);

} // namespace ComputerName
