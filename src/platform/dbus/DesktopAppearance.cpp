#include "platform/dbus/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

constexpr int kTimeoutMs = 300;

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kPortalSettings[] = "org.freedesktop.portal.Settings";
constexpr char kNamespace[] = "org.freedesktop.appearance";
constexpr char kKey[] = "color-scheme";

// The portal wraps the value in one or two variants.
QVariant unwrap(QVariant v)
{
    while (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

std::optional<DesktopAppearance::Scheme> schemeOf(const QVariant& raw)
{
    const QVariant v = unwrap(raw);
    bool ok = false;
    const uint n = v.toUInt(&ok);
    if (!ok || n > 2)
        return DesktopAppearance::Scheme::noPreference;
    return DesktopAppearance::Scheme(n);
}

class PortalAppearance final : public DesktopAppearance
{
    Q_OBJECT
public:
    explicit PortalAppearance(const QDBusConnection& bus)
        : m_bus(bus)
    {
        if (!m_bus.isConnected())
            return;
        auto msg = QDBusMessage::createMethodCall(
            QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
            QString::fromLatin1(kPortalSettings), QStringLiteral("Read"));
        msg << QString::fromLatin1(kNamespace) << QString::fromLatin1(kKey);
        msg.setAutoStartService(false);
        const QDBusMessage reply = m_bus.call(msg, QDBus::Block, kTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            m_scheme = schemeOf(reply.arguments().constFirst());
        // subscribed after the blocking read: the owner lookup that the
        // subscription starts must not be answered while that call waits
        m_bus.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                      QString::fromLatin1(kPortalSettings), QStringLiteral("SettingChanged"), this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    }

    std::optional<Scheme> scheme() const override { return m_scheme; }

private slots:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value)
    {
        if (ns != QLatin1String(kNamespace) || key != QLatin1String(kKey))
            return;
        const std::optional<Scheme> next = schemeOf(QVariant::fromValue(value));
        if (next == m_scheme)
            return;
        m_scheme = next;
        emit schemeChanged();
    }

private:
    QDBusConnection m_bus;
    std::optional<Scheme> m_scheme;
};

} // namespace

std::unique_ptr<DesktopAppearance> DesktopAppearance::createSystem()
{
    return std::make_unique<PortalAppearance>(QDBusConnection::sessionBus());
}

std::unique_ptr<DesktopAppearance> DesktopAppearance::createOnBus(const QDBusConnection& bus)
{
    return std::make_unique<PortalAppearance>(bus);
}

#include "DesktopAppearance.moc"
