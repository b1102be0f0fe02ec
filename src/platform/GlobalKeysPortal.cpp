// The global keys of a Wayland session: one shortcuts session with the
// desktop portal, bound once with every key, its activations as presses.
#include "base/Log.h"
#include "base/WorkQueue.h"
#include "platform/BusNameOwner.h"
#include "platform/GlobalKeys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMap>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <set>
#include <utility>

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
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

QVariantMap vardict(const QVariant& raw)
{
    return raw.userType() == qMetaTypeId<QDBusArgument>()
               ? qdbus_cast<QVariantMap>(raw.value<QDBusArgument>())
               : raw.toMap();
}

QString token()
{
    return QStringLiteral("ombry") + QUuid::createUuid().toString(QUuid::Id128);
}

// The portal's answer to one request: `error` names a call that failed
// outright (no portal, no such interface); otherwise `code` 0 is success,
// 1 the user's refusal, 2 any other end.
struct Answer
{
    QString error;
    uint code = 2;
    QVariantMap results;
};

// One call with the portal's Request handshake: the Response is followed on
// the request's path before the call goes out, so no answer is missed, and
// only the portal's own bus owner may give it.
class PortalRequest final : public QObject
{
    Q_OBJECT
public:
    PortalRequest(QDBusConnection bus, const BusNameOwner& owner, QDBusMessage call,
                  const QString& handleToken, std::function<void(const Answer&)> done,
                  QObject* parent)
        : QObject(parent)
        , m_bus(std::move(bus))
        , m_owner(owner)
        , m_done(std::move(done))
    {
        QString sender = m_bus.baseService().mid(1);
        sender.replace(u'.', u'_');
        follow(kPortalPath + QStringLiteral("/request/") + sender + u'/' + handleToken);
        auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* w) {
                    const QDBusPendingReply<QDBusObjectPath> reply = *w;
                    w->deleteLater();
                    if (!reply.isValid()) {
                        finish({.error = reply.error().name() + QStringLiteral(": ") +
                                         reply.error().message()});
                        return;
                    }
                    // an older portal answers on a path of its own choosing
                    if (reply.value().path() != m_path)
                        follow(reply.value().path());
                });
    }

private slots:
    void response(const QDBusMessage& message)
    {
        if (!m_owner.owns(message.service()) || message.path() != m_path ||
            message.arguments().size() < 2)
            return;
        finish({.code = message.arguments().at(0).toUInt(),
                .results = vardict(message.arguments().at(1))});
    }

private:
    void follow(const QString& path)
    {
        if (!m_path.isEmpty())
            m_bus.disconnect(QString(), m_path, kRequest, QStringLiteral("Response"), this,
                             SLOT(response(QDBusMessage)));
        m_path = path;
        m_bus.connect(QString(), m_path, kRequest, QStringLiteral("Response"), this,
                      SLOT(response(QDBusMessage)));
    }

    void finish(const Answer& answer)
    {
        if (!m_done)
            return;
        std::exchange(m_done, {})(answer);
        deleteLater();
    }

    QDBusConnection m_bus;
    const BusNameOwner& m_owner; // the keys' own, which outlives its requests
    std::function<void(const Answer&)> m_done;
    QString m_path;
};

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
        const QString handle = token();
        QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kShortcuts,
                                                           QStringLiteral("CreateSession"));
        call << QVariantMap{{QStringLiteral("handle_token"), handle},
                            {QStringLiteral("session_handle_token"), token()}};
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
        const QString handle = token();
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
