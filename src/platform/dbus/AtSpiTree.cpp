#include "platform/dbus/AtSpiTree.h"

#include "platform/dbus/AtSpiBus.h"
#include "platform/x11/ClientWindows.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>

namespace AtSpiTree {

namespace {

using Element = A11yTree::Element;
using Role = A11yTree::Role;

constexpr int kTimeoutMs = 600; // an app that stops answering costs this much per call

using AtSpiBus::kAccessible;
using AtSpiBus::kAction;
using AtSpiBus::kProperties;
using AtSpiBus::typed;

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

class DBusTree final : public A11yTree
{
public:
    DBusTree(const QString& address, qint32 pid)
        : m_bus(address, kTimeoutMs)
        , m_pid(pid)
    {}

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
        return m_bus.children(element);
    }

    std::optional<Element> parent(const Element& element) override
    {
        const QVariant value = property(element, kAccessible, QStringLiteral("Parent"));
        return value.canConvert<QDBusArgument>() ? AtSpiBus::reference(value.value<QDBusArgument>())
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
    static bool ok(const QDBusMessage& reply) { return AtSpiBus::Connection::ok(reply); }
    static QVariant first(const QDBusMessage& reply) { return AtSpiBus::Connection::first(reply); }

    QDBusMessage call(const Element& element, const QString& interface, const QString& method,
                      const QVariantList& args = {}) const
    {
        return m_bus.call(element, interface, method, args);
    }
    QVariant property(const Element& element, const QString& interface, const QString& name) const
    {
        return m_bus.property(element, interface, name);
    }
    QString string(const Element& element, const QString& name) const
    {
        return m_bus.string(element, name);
    }
    uint atspiRole(const Element& element) const { return m_bus.role(element); }

    // The registry's child whose connection belongs to the pid; kept once found.
    std::optional<Element> application()
    {
        if (!m_app)
            m_app = m_bus.application(m_pid);
        return m_app;
    }

    AtSpiBus::Connection m_bus; // not connected when the bus cannot be reached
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
