#pragma once

#include <QUrl>

#include <functional>

class QDBusConnection;

// The desktop's file previewer on the session bus: GNOME's previewer, which
// the bus starts on demand. A desktop without one answers with an error, and
// the caller shows the file its own way.
namespace FilePreviewer {

// Asks the session bus's previewer to show the file; `done` hears later, on
// the GUI thread, whether it did.
void show(const QUrl& file, std::function<void(bool shown)> done);
// The same on a bus of the caller's choosing.
void show(const QUrl& file, const QDBusConnection& bus, std::function<void(bool shown)> done);

} // namespace FilePreviewer
