// The global keys of a Wayland session: one shortcuts session with the
// desktop portal, bound once with every key, its activations as presses.
#include "base/Log.h"
#include "base/WorkQueue.h"
#include "platform/dbus/BusNameOwner.h"
#include "platform/dbus/PortalRequest.h"
#include "platform/x11/GlobalKeys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QStringList>

#include <functional>
#include <set>
#include <utility>

namespace {

const QString& kPortal = PortalRequest::service;
const QString& kPortalPath = PortalRequest::path;
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// One element of the portal's a(sa{sv}) lists: a shortcut's id and its facts.
struct PortalShortcut
{
    QString id;
    QVariantMap info;
};

QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& s)
{
    arg.beginStructure();
    arg << s.id << s.info;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& s)
{
    arg.beginStructure();
    arg >> s.id >> s.info;
    arg.endStructure();
    return arg;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace {

using Answer = PortalRequest::Answer;

class PortalGlobalKeys final : public GlobalKeys
{
    Q_OBJECT
public:
    explicit PortalGlobalKeys(const QDBusConnection& bus)
        : m_bus(bus)
        , m_owner(m_bus, kPortal, this)
    {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        // from any sender: the owner and the session are checked on arrival
        m_bus.connect(QString(), kPortalPath, kShortcuts, QStringLiteral("Activated"), this,
                      SLOT(activated(QDBusMessage)));
        m_bus.connect(QString(), kPortalPath, kShortcuts, QStringLiteral("Deactivated"), this,
                      SLOT(deactivated(QDBusMessage)));
    }

    ~PortalGlobalKeys() override { closeSession(); }

    Grab grab(quint32 id, quint32 keysym, Modifiers modifiers, const Shortcut& shortcut) override
    {
        const QString name = shortcut.name.isEmpty() ? QString::number(id) : shortcut.name;
        m_keys[id] = {name, shortcut.description, portalTrigger(keysym, modifiers),
                      keyName(keysym, modifiers)};
        // every key taken in this turn goes to the portal in one binding
        if (!m_start.pending())
            m_start = WorkQueue::main().after(0, this, [this] { start(); });
        return Grab::portal;
    }

    bool available() const override { return m_bus.isConnected(); }
    Path path() const override { return m_path; }
    bool holds(quint32 id) const override { return m_bound.contains(id); }
    QString trigger(quint32 id) const override { return m_bound.value(id); }

private slots:
    void activated(const QDBusMessage& message) { deliver(message, true); }
    void deactivated(const QDBusMessage& message) { deliver(message, false); }

private:
    struct Key
    {
        QString name;
        QString description;
        QString preferred; // in the portal's trigger syntax; empty: the desktop chooses
        QString shown;     // "Ctrl+Alt+V"
    };

    // A session binds its shortcuts once: a key taken later starts a new one.
    void start()
    {
        if (m_busy) {
            m_again = true;
            return;
        }
        m_busy = true;
        closeSession();
        const QString handle = PortalRequest::token();
        QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kShortcuts,
                                                           QStringLiteral("CreateSession"));
        call << QVariantMap{{QStringLiteral("handle_token"), handle},
                            {QStringLiteral("session_handle_token"), PortalRequest::token()}};
        new PortalRequest(
            m_bus, m_owner, call, handle,
            [this](const Answer& a) {
                if (!a.error.isEmpty() || a.code != 0) {
                    refused(a, QStringLiteral("made no shortcuts session"));
                    return;
                }
                const QVariant session = a.results.value(QStringLiteral("session_handle"));
                // a string by the portal's own documentation; an object path elsewhere
                m_session = session.userType() == qMetaTypeId<QDBusObjectPath>()
                                ? session.value<QDBusObjectPath>().path()
                                : session.toString();
                bind();
            },
            this);
    }

    void bind()
    {
        QList<PortalShortcut> shortcuts;
        for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
            QVariantMap info{{QStringLiteral("description"), it->description}};
            if (!it->preferred.isEmpty())
                info.insert(QStringLiteral("preferred_trigger"), it->preferred);
            shortcuts.append({it->name, info});
        }
        const QString handle = PortalRequest::token();
        QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kShortcuts,
                                                           QStringLiteral("BindShortcuts"));
        call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts)
             << QString() // no parent window: the notch takes no focus
             << QVariantMap{{QStringLiteral("handle_token"), handle}};
        new PortalRequest(
            m_bus, m_owner, call, handle,
            [this](const Answer& a) {
                if (!a.error.isEmpty() || a.code != 0) {
                    refused(a, QStringLiteral("bound no keys"));
                    return;
                }
                bound(a.results.value(QStringLiteral("shortcuts")));
            },
            this);
    }

    void bound(const QVariant& raw)
    {
        m_bound.clear();
        QList<PortalShortcut> list;
        if (raw.userType() == qMetaTypeId<QDBusArgument>())
            list = qdbus_cast<QList<PortalShortcut>>(raw.value<QDBusArgument>());
        QStringList shown;
        for (const PortalShortcut& s : list) {
            const std::optional<quint32> id = idOf(s.id);
            if (!id)
                continue;
            const QString words = s.info.value(QStringLiteral("trigger_description")).toString();
            m_bound.insert(*id, words);
            shown << m_keys[*id].shown +
                         (words.isEmpty() ? QString() : QStringLiteral(" (") + words + u')');
        }
        m_path = Path::portal;
        Log::line("[keys]", QStringLiteral("the desktop's shortcuts portal bound ") +
                                (shown.isEmpty() ? QStringLiteral("none") : shown.join(", ")));
        settle();
    }

    void refused(const Answer& a, const QString& what)
    {
        m_bound.clear();
        m_path = Path::command;
        const QString why = a.error.isEmpty()
                                ? (a.code == 1 ? QStringLiteral("the user declined")
                                               : QStringLiteral("response %1").arg(a.code))
                                : a.error;
        Log::warn(QStringLiteral("[keys] the desktop's shortcuts portal ") + what +
                  QStringLiteral(" (") + why +
                  QStringLiteral("); each key runs as \"ombry --action NAME\" bound in the "
                                 "desktop's keyboard settings"));
        settle();
    }

    void settle()
    {
        m_busy = false;
        emit pathChanged();
        if (std::exchange(m_again, false))
            start();
    }

    void deliver(const QDBusMessage& message, bool press)
    {
        const QList<QVariant> args = message.arguments();
        if (!m_owner.owns(message.service()) || args.size() < 2 || m_session.isEmpty())
            return;
        if (args.at(0).value<QDBusObjectPath>().path() != m_session)
            return;
        const std::optional<quint32> id = idOf(args.at(1).toString());
        if (!id)
            return;
        if (press)
            emit pressed(*id);
        else
            emit released(*id);
    }

    std::optional<quint32> idOf(const QString& name) const
    {
        for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
            if (it->name == name)
                return it.key();
        return std::nullopt;
    }

    void closeSession()
    {
        if (m_session.isEmpty())
            return;
        m_bus.call(
            QDBusMessage::createMethodCall(kPortal, m_session, kSession, QStringLiteral("Close")),
            QDBus::NoBlock);
        m_session.clear();
    }

    QDBusConnection m_bus;
    BusNameOwner m_owner;           // the unique name of the portal's bus owner
    QMap<quint32, Key> m_keys;      // every key taken, by id
    QMap<quint32, QString> m_bound; // ids the portal bound -> its words for their trigger
    QString m_session;              // our session's handle; empty while none
    Path m_path = Path::command;    // until the portal has bound the keys
    WorkItem m_start;               // the binding of this turn's keys
    bool m_busy = false;            // a session or binding is under way
    bool m_again = false;           // a key came while busy
};

} // namespace

std::unique_ptr<GlobalKeys> GlobalKeys::createOnPortal(const QDBusConnection& bus)
{
    return std::make_unique<PortalGlobalKeys>(bus);
}

#include "GlobalKeysPortal.moc"
