#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QDBusConnection;

// Showing a file in the desktop's file manager: the freedesktop
// FileManager1 interface selects it in a window; without a file manager on
// the bus the file's folder is opened instead.
namespace FileManager {

// The file's URI as ShowItems takes it.
QUrl uri(const QString& path);
// Asks the session bus's file manager to show the file selected; the answer
// comes later, and a failed call opens the parent folder with the desktop's
// opener.
void reveal(const QString& path);
// The same on a bus and with an opener of the caller's choosing.
void reveal(const QString& path, const QDBusConnection& bus,
            std::function<void(const QUrl&)> openFolder);

} // namespace FileManager
