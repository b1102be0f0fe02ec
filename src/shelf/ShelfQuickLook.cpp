#include "shelf/ShelfQuickLook.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QPointer>

namespace {
const QString kPreviewer = QStringLiteral("org.gnome.NautilusPreviewer");
} // namespace

ShelfQuickLook& ShelfQuickLook::shared()
{
    static QPointer<ShelfQuickLook> instance;
    if (!instance)
        instance = new ShelfQuickLook(QCoreApplication::instance());
    return *instance;
}

ShelfQuickLook::ShelfQuickLook(QObject* parent)
    : QObject(parent)
{}

std::optional<QUrl> ShelfQuickLook::item(qsizetype index) const
{
    if (index < 0 || index >= count())
        return std::nullopt;
    return m_urls[size_t(index)];
}

void ShelfQuickLook::show(const std::vector<QUrl>& urls)
{
    m_urls = urls;
    const std::optional<QUrl> first = item(0);
    if (!first)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kPreviewer))
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPreviewer, QStringLiteral("/org/gnome/NautilusPreviewer"),
                                       kPreviewer, QStringLiteral("ShowFile"));
    // no parent window to name; a second press does not close the preview
    call << first->toString(QUrl::FullyEncoded) << 0 << false;
    bus.asyncCall(call);
}
