#include "platform/dbus/FilePreviewer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {

const QString kService = QStringLiteral("org.gnome.NautilusPreviewer");
const QString kPath = QStringLiteral("/org/gnome/NautilusPreviewer");
constexpr int kTimeoutMs = 3000; // a previewer that starts on demand may be slow

} // namespace

namespace FilePreviewer {

void show(const QUrl& file, std::function<void(bool shown)> done)
{
    show(file, QDBusConnection::sessionBus(), std::move(done));
}

void show(const QUrl& file, const QDBusConnection& bus, std::function<void(bool shown)> done)
{
    if (!bus.isConnected()) {
        if (done)
            done(false);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("ShowFile"));
    // no parent window to name; a second ask does not close a preview already shown
    call.setArguments({file.toString(QUrl::FullyEncoded), 0, false});
    // an unknown name is an error at once: the bus starts only what it can
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, kTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         if (done)
                             done(!w->isError());
                         w->deleteLater();
                     });
}

} // namespace FilePreviewer
