#include "platform/AtSpiTree.h"

#include "platform/ClientWindows.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>

namespace AtSpiTree {

namespace {

using Element = A11yTree::Element;
using Role = A11yTree::Role;

constexpr int kTimeoutMs = 600; // an app that stops answering costs this much per call

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

// The roles of at-spi2-core's AtspiRole that the walk looks at.
namespace AtspiRole {
constexpr uint checkBox = 7;
constexpr uint comboBox = 11;
constexpr uint dialog = 16;
constexpr uint filler = 20;
constexpr uint frame = 23;
constexpr uint icon = 26;
constexpr uint image = 27;
constexpr uint panel = 39;
constexpr uint pushButton = 43;
constexpr uint toggleButton = 62;
constexpr uint window = 69;
constexpr uint section = 85;
constexpr uint grouping = 99;
constexpr uint pushButtonMenu = 129;
} // namespace AtspiRole

Role roleOf(uint atspi)
{
    switch (atspi) {
    case AtspiRole::pushButton:
    case AtspiRole::toggleButton:
        return Role::button;
    case AtspiRole::pushButtonMenu:
        return Role::menuButton;
    case AtspiRole::checkBox:
        return Role::checkBox;
    case AtspiRole::comboBox:
        return Role::popUpButton;
    case AtspiRole::image:
    case AtspiRole::icon:
        return Role::image;
    case AtspiRole::panel:
    case AtspiRole::section:
    case AtspiRole::grouping:
    case AtspiRole::filler:
        return Role::group;
    default:
        return Role::other;
    }
}

bool isWindow(uint atspi)
{
    return atspi == AtspiRole::frame || atspi == AtspiRole::window || atspi == AtspiRole::dialog;
}

// Demarshalling a value of another signature would read garbage.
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

QMap<QString, QString> attributes(const QDBusArgument& arg)
{
    QMap<QString, QString> out;
    if (!typed(arg, "a{ss}"))
        return out;
    arg.beginMap();
    while (!arg.atEnd()) {
        QString key;
        QString value;
        arg.beginMapEntry();
        arg >> key >> value;
        arg.endMapEntry();
        out.insert(key, value);
    }
    arg.endMap();
    return out;
}

// The names of an element's actions, in order.
QStringList actionNames(const QDBusArgument& arg)
{
    QStringList out;
    if (!typed(arg, "a(sss)"))
        return out;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString name;
        QString description;
        QString keys;
        arg.beginStructure();
        arg >> name >> description >> keys;
        arg.endStructure();
        out << name;
    }
    arg.endArray();
    return out;
}

QString connectionName()
{
    static QAtomicInt serial;
    return QStringLiteral("ombry-a11y-%1").arg(serial.fetchAndAddRelaxed(1));
}

class DBusTree final : public A11yTree
{
public:
    DBusTree(const QString& address, qint32 pid)
        : m_name(connectionName())
        , m_bus(address.isEmpty() ? QDBusConnection(m_name)
                                  : QDBusConnection::connectToBus(address, m_name))
        , m_pid(pid)
    {}

    ~DBusTree() override { QDBusConnection::disconnectFromBus(m_name); }

    std::vector<Window> windows() override
    {
        std::vector<Window> out;
        const std::optional<Element> app = application();
        if (!app)
            return out;
        for (const Element& child : children(*app)) {
            if (isWindow(atspiRole(child)))
                out.push_back({child, string(child, QStringLiteral("Name"))});
        }
        return out;
    }

    Role role(const Element& element) override { return roleOf(atspiRole(element)); }

    QStringList labels(const Element& element) override
    {
        QStringList out;
        // AT-SPI has no help text of its own
        for (const QString& name : {QStringLiteral("Name"), QStringLiteral("Description")}) {
            const QString label = string(element, name);
            if (!label.isEmpty())
                out << label;
        }
        return out;
    }

    QString identifier(const Element& element) override
    {
        if (m_askId) {
            const QDBusMessage reply = call(element, kProperties, QStringLiteral("Get"),
                                            {kAccessible, QStringLiteral("AccessibleId")});
            // toolkits older than the property may not even answer: ask once
            m_askId = ok(reply);
            const QVariant id = m_askId ? first(reply).value<QDBusVariant>().variant() : QVariant();
            if (id.typeId() == QMetaType::QString && !id.toString().isEmpty())
                return id.toString();
        }
        const QDBusMessage reply = call(element, kAccessible, QStringLiteral("GetAttributes"));
        return ok(reply)
                   ? attributes(first(reply).value<QDBusArgument>()).value(QStringLiteral("id"))
                   : QString();
    }

    std::vector<Element> children(const Element& element) override
    {
        const QDBusMessage reply = call(element, kAccessible, QStringLiteral("GetChildren"));
        return ok(reply) ? references(first(reply).value<QDBusArgument>()) : std::vector<Element>{};
    }

    std::optional<Element> parent(const Element& element) override
    {
        const QVariant value = property(element, kAccessible, QStringLiteral("Parent"));
        return value.canConvert<QDBusArgument>() ? reference(value.value<QDBusArgument>())
                                                 : std::nullopt;
    }

    bool press(const Element& element) override
    {
        const QDBusMessage actions = call(element, kAction, QStringLiteral("GetActions"));
        if (!ok(actions))
            return false;
        const QStringList names = actionNames(first(actions).value<QDBusArgument>());
        if (names.isEmpty())
            return false;
        qsizetype index = 0;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString name = names[i].toLower();
            if (name == QLatin1String("press") || name == QLatin1String("click") ||
                name == QLatin1String("activate")) {
                index = i;
                break;
            }
        }
        const QDBusMessage done = call(element, kAction, QStringLiteral("DoAction"), {int(index)});
        return ok(done) && first(done).toBool();
    }

    bool closeWindow(const Window& window) override
    {
        return ClientWindows::close(m_pid, window.title);
    }

private:
    static bool ok(const QDBusMessage& reply)
    {
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
    }
    static QVariant first(const QDBusMessage& reply) { return reply.arguments().constFirst(); }

    QDBusMessage call(const Element& element, const QString& interface, const QString& method,
                      const QVariantList& args = {}) const
    {
        if (!m_bus.isConnected())
            return {};
        QDBusMessage message =
            QDBusMessage::createMethodCall(element.bus, element.path, interface, method);
        message.setArguments(args);
        return m_bus.call(message, QDBus::Block, kTimeoutMs);
    }

    QVariant property(const Element& element, const QString& interface, const QString& name) const
    {
        const QDBusMessage reply =
            call(element, kProperties, QStringLiteral("Get"), {interface, name});
        return ok(reply) ? first(reply).value<QDBusVariant>().variant() : QVariant();
    }

    QString string(const Element& element, const QString& name) const
    {
        const QVariant value = property(element, kAccessible, name);
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    }

    uint atspiRole(const Element& element) const
    {
        const QDBusMessage reply = call(element, kAccessible, QStringLiteral("GetRole"));
        return ok(reply) && first(reply).typeId() == QMetaType::UInt ? first(reply).toUInt() : 0;
    }

    // The registry's child whose connection belongs to the pid; kept once found.
    std::optional<Element> application()
    {
        if (m_app)
            return m_app;
        const Element root{QStringLiteral("org.a11y.atspi.Registry"),
                           QStringLiteral("/org/a11y/atspi/accessible/root")};
        for (const Element& app : children(root)) {
            if (processOf(app.bus) == m_pid) {
                m_app = app;
                break;
            }
        }
        return m_app;
    }

    qint64 processOf(const QString& bus) const
    {
        const Element daemon{QStringLiteral("org.freedesktop.DBus"),
                             QStringLiteral("/org/freedesktop/DBus")};
        const QDBusMessage reply = call(daemon, QStringLiteral("org.freedesktop.DBus"),
                                        QStringLiteral("GetConnectionUnixProcessID"), {bus});
        return ok(reply) && first(reply).typeId() == QMetaType::UInt ? qint64(first(reply).toUInt())
                                                                     : -1;
    }

    QString m_name;        // the connection's own name, for closing it
    QDBusConnection m_bus; // not connected when the bus cannot be reached
    qint32 m_pid = 0;
    std::optional<Element> m_app;
    bool m_askId = true; // the app answers AccessibleId
};

} // namespace

std::unique_ptr<A11yTree> open(const QString& address, qint32 pid)
{
    return std::make_unique<DBusTree>(address, pid);
}

} // namespace AtSpiTree
