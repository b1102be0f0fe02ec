#include "platform/dbus/FileManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace {

constexpr int kTimeoutMs = 3000; // a file manager that starts on demand may be slow

} // namespace

namespace FileManager {

QUrl uri(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

void reveal(const QString& path)
{
    reveal(path, QDBusConnection::sessionBus(),
           [](const QUrl& folder) { QDesktopServices::openUrl(folder); });
}

void reveal(const QString& path, const QDBusConnection& bus,
            std::function<void(const QUrl&)> openFolder)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call.setArguments({QStringList{uri(path).toString(QUrl::FullyEncoded)}, QString()});
    if (!bus.isConnected()) {
        if (openFolder)
            openFolder(folder);
        return;
    }
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, kTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder, openFolder = std::move(openFolder)](QDBusPendingCallWatcher* w) {
                         if (w->isError() && openFolder)
                             openFolder(folder);
                         w->deleteLater();
                     });
}

} // namespace FileManager
