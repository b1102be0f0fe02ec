#include "platform/dbus/AtSpiBus.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace AtSpiBus {

namespace {

const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

QString connectionName()
{
    static QAtomicInt serial;
    return QStringLiteral("ombry-a11y-%1").arg(serial.fetchAndAddRelaxed(1));
}

} // namespace

bool typed(const QDBusArgument& arg, const char* signature)
{
    return arg.currentSignature() == QLatin1String(signature);
}

std::optional<Element> reference(const QDBusArgument& arg)
{
    if (!typed(arg, "(so)"))
        return std::nullopt;
    QString bus;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> bus >> path;
    arg.endStructure();
    if (bus.isEmpty() || path.path().isEmpty() || path.path() == kNullPath)
        return std::nullopt;
    return Element{bus, path.path()};
}

std::vector<Element> references(const QDBusArgument& arg)
{
    std::vector<Element> out;
    if (!typed(arg, "a(so)"))
        return out;
    arg.beginArray();
    while (!arg.atEnd()) {
        if (std::optional<Element> e = reference(arg))
            out.push_back(*e);
    }
    arg.endArray();
    return out;
}

Connection::Connection(const QString& address, int timeoutMs)
    : m_name(connectionName())
    , m_bus(address.isEmpty() ? QDBusConnection(m_name)
                              : QDBusConnection::connectToBus(address, m_name))
    , m_timeoutMs(timeoutMs)
{}

Connection::~Connection()
{
    QDBusConnection::disconnectFromBus(m_name);
}

QDBusMessage Connection::call(const Element& element, const QString& interface,
                              const QString& method, const QVariantList& args) const
{
    if (!m_bus.isConnected())
        return {};
    QDBusMessage message =
        QDBusMessage::createMethodCall(element.bus, element.path, interface, method);
    message.setArguments(args);
    return m_bus.call(message, QDBus::Block, m_timeoutMs);
}

bool Connection::ok(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

QVariant Connection::first(const QDBusMessage& reply)
{
    return reply.arguments().constFirst();
}

QVariant Connection::property(const Element& element, const QString& interface,
                              const QString& name) const
{
    const QDBusMessage reply = call(element, kProperties, QStringLiteral("Get"), {interface, name});
    return ok(reply) ? first(reply).value<QDBusVariant>().variant() : QVariant();
}

QString Connection::string(const Element& element, const QString& name) const
{
    const QVariant value = property(element, kAccessible, name);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

uint Connection::role(const Element& element) const
{
    const QDBusMessage reply = call(element, kAccessible, QStringLiteral("GetRole"));
    return ok(reply) && first(reply).typeId() == QMetaType::UInt ? first(reply).toUInt() : 0;
}

std::vector<Element> Connection::children(const Element& element) const
{
    const QDBusMessage reply = call(element, kAccessible, QStringLiteral("GetChildren"));
    return ok(reply) ? references(first(reply).value<QDBusArgument>()) : std::vector<Element>{};
}

qint64 Connection::processOf(const QString& bus) const
{
    const Element daemon{QStringLiteral("org.freedesktop.DBus"),
                         QStringLiteral("/org/freedesktop/DBus")};
    const QDBusMessage reply = call(daemon, QStringLiteral("org.freedesktop.DBus"),
                                    QStringLiteral("GetConnectionUnixProcessID"), {bus});
    return ok(reply) && first(reply).typeId() == QMetaType::UInt ? qint64(first(reply).toUInt())
                                                                 : -1;
}

std::optional<Element> Connection::application(qint64 pid) const
{
    const Element root{QStringLiteral("org.a11y.atspi.Registry"),
                       QStringLiteral("/org/a11y/atspi/accessible/root")};
    for (const Element& app : children(root)) {
        if (processOf(app.bus) == pid)
            return app;
    }
    return std::nullopt;
}

} // namespace AtSpiBus
