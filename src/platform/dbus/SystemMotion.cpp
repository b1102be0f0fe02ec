#include "platform/dbus/SystemMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace {

constexpr int kTimeoutMs = 300;

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kPortalSettings[] = "org.freedesktop.portal.Settings";
constexpr char kInterfaceNs[] = "org.gnome.desktop.interface";
constexpr char kAnimationsKey[] = "enable-animations";

constexpr char kProfilesService[] = "net.hadess.PowerProfiles";
constexpr char kProfilesPath[] = "/net/hadess/PowerProfiles";

// The portal wraps the value in one or two variants.
QVariant unwrap(QVariant v)
{
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

class DesktopMotion final : public SystemMotion
{
    Q_OBJECT
public:
    Reading reading() override { return {readReduce(), readLowPower()}; }

    void startObserving() override
    {
        QDBusConnection::sessionBus().connect(
            QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
            QString::fromLatin1(kPortalSettings), QStringLiteral("SettingChanged"), this,
            SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        QDBusConnection::systemBus().connect(
            QString::fromLatin1(kProfilesService), QString::fromLatin1(kProfilesPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
            this, SLOT(onPropertiesChanged()));
    }

private slots:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant&)
    {
        if (ns == QLatin1String(kInterfaceNs) && key == QLatin1String(kAnimationsKey))
            emit readingChanged();
    }
    void onPropertiesChanged() { emit readingChanged(); }

private:
    static bool readReduce()
    {
        auto bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        auto msg = QDBusMessage::createMethodCall(
            QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
            QString::fromLatin1(kPortalSettings), QStringLiteral("Read"));
        msg << QString::fromLatin1(kInterfaceNs) << QString::fromLatin1(kAnimationsKey);
        msg.setAutoStartService(false);
        const QDBusMessage reply = bus.call(msg, QDBus::Block, kTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        const QVariant v = unwrap(reply.arguments().constFirst());
        // Animations switched off means the user asks for less motion.
        return v.typeId() == QMetaType::Bool && !v.toBool();
    }

    static bool readLowPower()
    {
        auto bus = QDBusConnection::systemBus();
        if (!bus.isConnected())
            return false;
        auto msg = QDBusMessage::createMethodCall(
            QString::fromLatin1(kProfilesService), QString::fromLatin1(kProfilesPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        msg << QString::fromLatin1(kProfilesService) << QStringLiteral("ActiveProfile");
        msg.setAutoStartService(false);
        const QDBusMessage reply = bus.call(msg, QDBus::Block, kTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        return unwrap(reply.arguments().constFirst()).toString() == QLatin1String("power-saver");
    }
};

} // namespace

std::unique_ptr<SystemMotion> SystemMotion::createSystem()
{
    return std::make_unique<DesktopMotion>();
}

#include "SystemMotion.moc"
