#pragma once

#include <QString>

#include <optional>

// Who a process is, in the identifiers that the capture, call and veil rules
// know ("us.zoom.xos", "org.mozilla.firefox"). Linux gives a process three
// keys: the Flatpak or desktop application id that its session scope names,
// its executable, and the id its sound stream states; one table turns them
// into those identifiers.
namespace AppIdentity {

struct Keys
{
    QString app;      // the Flatpak id or the desktop id from the process's cgroup
    QString exe;      // the executable's file name
    QString streamId; // the stream's application.id
    bool operator==(const Keys&) const = default;
};

// The first two keys of a running process; procRoot is "/proc" outside tests.
Keys ofProcess(qint32 pid, const QString& procRoot = QStringLiteral("/proc"));
// The application id in the leaf unit of a /proc/<pid>/cgroup text:
// "app-gnome-google\x2dchrome-4242.scope" gives "google-chrome",
// "app-flatpak-us.zoom.Zoom-77.scope" gives "us.zoom.Zoom". Empty when the
// process runs in no application unit.
QString appIdFromCgroup(const QString& cgroup);

// The rules' identifier for one Linux key, when the table has it.
std::optional<QString> mapped(const QString& key);
// The identifier of the first key the table has, else the first key that is
// not empty (app, exe, stream id), else empty.
QString identifier(const Keys& keys);
// What a person calls the process: its desktop entry's name when its
// application id has one, else its executable's file name.
QString displayName(const Keys& keys);

} // namespace AppIdentity
