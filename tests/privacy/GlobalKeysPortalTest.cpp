// The global keys of a Wayland session against a shortcuts portal of the
// test's own on a private bus: what is bound, whose activations count, and
// the command path a missing or refusing portal leaves.
#include "base/Defaults.h"
#include "fakes/FakeGlobalKeys.h"
#include "fakes/PrivateBus.h"
#include "platform/x11/GlobalKeys.h"
#include "privacy/VeilCenter.h"
#include "privacy/VeilHotkey.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kPatienceMs = 10000; // only a fault makes a wait run out

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

struct Bound
{
    QString id;
    QVariantMap info;
};

QDBusArgument& operator<<(QDBusArgument& arg, const Bound& b)
{
    arg.beginStructure();
    arg << b.id << b.info;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, Bound& b)
{
    arg.beginStructure();
    arg >> b.id >> b.info;
    arg.endStructure();
    return arg;
}

} // namespace

Q_DECLARE_METATYPE(Bound)

namespace {

// Answers CreateSession and BindShortcuts on the request's path, as the
// portal does; BindShortcuts answers `bindCode` and binds every shortcut.
class FakeShortcutsPortal final : public QDBusVirtualObject
{
public:
    explicit FakeShortcutsPortal(const QDBusConnection& bus)
        : m_bus(bus)
    {
        qDBusRegisterMetaType<Bound>();
        qDBusRegisterMetaType<QList<Bound>>();
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> args = message.arguments();
        if (message.member() == QLatin1String("CreateSession") && args.size() == 1) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.at(0));
            session = kPortalPath + QStringLiteral("/session/") + sender(message) + u'/' +
                      options.value(QStringLiteral("session_handle_token")).toString();
            answer(message, connection, options, 0, {{QStringLiteral("session_handle"), session}});
            return true;
        }
        if (message.member() == QLatin1String("BindShortcuts") && args.size() == 4) {
            boundSession = args.at(0).value<QDBusObjectPath>().path();
            shortcuts = qdbus_cast<QList<Bound>>(args.at(1));
            QList<Bound> bound;
            for (const Bound& b : shortcuts)
                bound.append(
                    {b.id,
                     {{QStringLiteral("trigger_description"), QStringLiteral("Press ") + b.id}}});
            answer(message, connection, qdbus_cast<QVariantMap>(args.at(3)), bindCode,
                   {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
            return true;
        }
        return false;
    }

    uint bindCode = 0;
    QString session;      // the handle given to the keys
    QString boundSession; // the handle BindShortcuts named
    QList<Bound> shortcuts;

private:
    static QString sender(const QDBusMessage& message)
    {
        QString name = message.service().mid(1);
        name.replace(u'.', u'_');
        return name;
    }

    void answer(const QDBusMessage& message, const QDBusConnection& connection,
                const QVariantMap& options, uint code, const QVariantMap& results)
    {
        const QString request = kPortalPath + QStringLiteral("/request/") + sender(message) + u'/' +
                                options.value(QStringLiteral("handle_token")).toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response =
            QDBusMessage::createSignal(request, kRequest, QStringLiteral("Response"));
        response << code << results;
        m_bus.send(response);
    }

    QDBusConnection m_bus;
};

// A private bus with the keys' own connection, the portal and an impostor.
struct PortalRig
{
    PrivateBusDaemon daemon;
    std::unique_ptr<Peer> own, portal, impostor;
    std::unique_ptr<FakeShortcutsPortal> answers;

    bool start(bool withPortal)
    {
        // the machine's own portal never stands in for a missing one
        if (!daemon.start(false))
            return false;
        own = std::make_unique<Peer>(daemon.address(), QStringLiteral("keys"));
        portal = std::make_unique<Peer>(daemon.address(), QStringLiteral("portal"));
        impostor = std::make_unique<Peer>(daemon.address(), QStringLiteral("impostor"));
        if (!withPortal)
            return true;
        answers = std::make_unique<FakeShortcutsPortal>(portal->connection());
        return portal->claim(kPortal) && QDBusConnection(portal->connection())
                                             .registerVirtualObject(kPortalPath, answers.get());
    }

    void activated(Peer& from, const QString& session, const QString& id, bool down = true)
    {
        from.signal(
            kPortalPath, kShortcuts,
            down ? QStringLiteral("Activated") : QStringLiteral("Deactivated"),
            {QVariant::fromValue(QDBusObjectPath(session)), id, qulonglong(1), QVariantMap()});
        from.flush();
    }
};

// The hot keys routed to `keys`, forgotten again at the end.
struct Routed
{
    explicit Routed(GlobalKeys& keys) { VeilHotkey::useKeys(keys); }
    ~Routed()
    {
        FakeGlobalKeys none;
        VeilHotkey::useKeys(none);
    }
};

TEST(GlobalKeysPortal, BindsTheFourKeysAndTakesOnlyThePortalsActivationsForItsSession)
{
    PortalRig rig;
    ASSERT_TRUE(rig.start(true)) << "dbus-daemon is part of the test machine";
    const std::unique_ptr<GlobalKeys> keys = GlobalKeys::createOnPortal(rig.own->connection());
    const Routed routed(*keys);
    const std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil(*settings);
    veil.start();
    // with Tovo on the delegate adds these three
    QStringList ran;
    VeilHotkey::register_(2, 37, [&] { ran << "lens"; });
    VeilHotkey::register_(3, 40, [&] { ran << "ask"; });
    VeilHotkey::register_(4, 45, [&] { ran << "capture"; });
    EXPECT_EQ(keys->path(), GlobalKeys::Path::command) << "nothing bound yet";

    QSignalSpy changed(keys.get(), &GlobalKeys::pathChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, kPatienceMs));
    EXPECT_EQ(keys->path(), GlobalKeys::Path::portal);
    EXPECT_EQ(rig.answers->boundSession, rig.answers->session);
    QStringList asked;
    for (const Bound& b : rig.answers->shortcuts) {
        asked << b.id + u'=' + b.info.value(QStringLiteral("preferred_trigger")).toString();
        EXPECT_FALSE(b.info.value(QStringLiteral("description")).toString().isEmpty())
            << b.id.toStdString();
    }
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"ask=CTRL+ALT+k", "capture=CTRL+ALT+n", "lens=CTRL+ALT+l",
                                  "veil=CTRL+ALT+v"}));
    for (const quint32 id : {1u, 2u, 3u, 4u})
        EXPECT_TRUE(keys->holds(id)) << id;
    EXPECT_EQ(keys->trigger(1), QStringLiteral("Press veil"));

    QSignalSpy pressed(keys.get(), &GlobalKeys::pressed);
    QSignalSpy released(keys.get(), &GlobalKeys::released);
    // another sender on the right session, the portal on another session
    rig.activated(*rig.impostor, rig.answers->session, QStringLiteral("veil"));
    rig.activated(*rig.portal, rig.answers->session + QStringLiteral("x"), QStringLiteral("veil"));
    rig.activated(*rig.portal, rig.answers->session, QStringLiteral("veil"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !veil.reasons().empty(); }, kPatienceMs));
    EXPECT_EQ(veil.reasons(), std::vector<VeilReason>{VeilReason::manual()});
    rig.activated(*rig.portal, rig.answers->session, QStringLiteral("veil"), false);
    rig.activated(*rig.portal, rig.answers->session, QStringLiteral("ask"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.isEmpty(); }, kPatienceMs));
    EXPECT_EQ(ran, QStringList{"ask"});
    ASSERT_EQ(pressed.count(), 2) << "only the portal's own, for its session";
    EXPECT_EQ(pressed.at(0).at(0).toUInt(), 1u);
    EXPECT_EQ(pressed.at(1).at(0).toUInt(), 3u);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toUInt(), 1u);
}

TEST(GlobalKeysPortal, AMissingOrRefusingPortalLeavesTheCommandAndSaysSoOnce)
{
    struct Case
    {
        const char* name;
        bool portal;
        uint bindCode;
    };
    const Case cases[] = {
        {"no_portal", false, 0}, {"user_declined", true, 1}, {"portal_failed", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalRig rig;
        ASSERT_TRUE(rig.start(c.portal));
        if (rig.answers)
            rig.answers->bindCode = c.bindCode;
        const std::unique_ptr<GlobalKeys> keys = GlobalKeys::createOnPortal(rig.own->connection());
        const Routed routed(*keys);
        QSignalSpy changed(keys.get(), &GlobalKeys::pathChanged);
        testing::internal::CaptureStderr();
        VeilHotkey::register_(1, 9, [] {});
        EXPECT_TRUE(VeilHotkey::registered(1)) << "handed on, so never tried again";
        const bool settled = QTest::qWaitFor([&] { return !changed.isEmpty(); }, kPatienceMs);
        std::fflush(stderr);
        const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
        ASSERT_TRUE(settled);
        EXPECT_EQ(keys->path(), GlobalKeys::Path::command);
        EXPECT_FALSE(keys->holds(1));
        EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("ombry --action NAME"))) << log.toStdString();
    }
}

} // namespace
