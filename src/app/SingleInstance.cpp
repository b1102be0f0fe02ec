#include "app/SingleInstance.h"

#include "base/Identity.h"
#include "privacy/VeilHotkey.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QStringList>
#include <QTimer>

namespace {

constexpr char kPath[] = "/com/pendrel/tamrish";
constexpr char kInterface[] = "com.pendrel.tamrish.Application";
constexpr char kUnknownAction[] = "com.pendrel.tamrish.Error.UnknownAction";
constexpr char kActionOff[] = "com.pendrel.tamrish.Error.ActionOff";
constexpr int kAskTimeoutMs = 5000; // the instance answers before the action runs

QString actionNames()
{
    QStringList names;
    for (const VeilHotkey::Action& a : VeilHotkey::actions())
        names << QString::fromLatin1(a.name);
    return names.join(QStringLiteral(", "));
}

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : SingleInstance(QDBusConnection::sessionBus(), parent)
{}

SingleInstance::SingleInstance(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{}

SingleInstance::Claim SingleInstance::claim()
{
    if (!m_bus.isConnected())
        return Claim::noBus;
    const QString name = QString::fromLatin1(Identity::bundleId);
    m_bus.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportScriptableSlots);
    if (m_bus.registerService(name)) {
        m_owner = true;
        return Claim::first;
    }
    m_bus.unregisterObject(QString::fromLatin1(kPath));
    QDBusMessage call =
        QDBusMessage::createMethodCall(name, QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("Reopen"));
    const QDBusMessage answer = m_bus.call(call, QDBus::Block, 2000);
    // when the owner does not answer it is still the one running
    Q_UNUSED(answer);
    return Claim::handedOver;
}

void SingleInstance::release()
{
    if (!m_owner)
        return;
    m_owner = false;
    m_bus.unregisterObject(QString::fromLatin1(kPath));
    m_bus.unregisterService(QString::fromLatin1(Identity::bundleId));
}

SingleInstance::Asked SingleInstance::ask(const QDBusConnection& bus, const QString& name)
{
    if (!VeilHotkey::action(name))
        return {.error = QStringLiteral("ombry has no action \"%1\"; the actions are %2")
                             .arg(name, actionNames())};
    if (!bus.isConnected())
        return {.error = QStringLiteral("ombry is not running (there is no session bus to "
                                        "reach it on)")};
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(Identity::bundleId), QString::fromLatin1(kPath),
        QString::fromLatin1(kInterface), QStringLiteral("Action"));
    call << name;
    const QDBusMessage answer = QDBusConnection(bus).call(call, QDBus::Block, kAskTimeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return {.ran = true};
    const QString error = answer.errorName();
    if (error == QLatin1String(kUnknownAction) || error == QLatin1String(kActionOff))
        return {.error = answer.errorMessage()};
    if (error == QDBusError::errorString(QDBusError::ServiceUnknown) ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return {.error = QStringLiteral("ombry is not running")};
    return {.error = QStringLiteral("ombry did not answer (%1)").arg(answer.errorMessage())};
}

void SingleInstance::Reopen()
{
    if (onReopen)
        onReopen();
}

void SingleInstance::Action(const QString& name)
{
    const std::optional<VeilHotkey::Action> action = VeilHotkey::action(name);
    if (!action) {
        sendErrorReply(QString::fromLatin1(kUnknownAction),
                       QStringLiteral("ombry has no action \"%1\"; the actions are %2")
                           .arg(name, actionNames()));
        return;
    }
    if (!VeilHotkey::has(action->id)) {
        sendErrorReply(QString::fromLatin1(kActionOff),
                       QStringLiteral("the running ombry has no %1 action now; the ask bar, "
                                      "capture and the lens come with TOVO on")
                           .arg(name));
        return;
    }
    // answered first, as a key press is: the action may open a window
    const quint32 id = action->id;
    QTimer::singleShot(0, this, [id] { VeilHotkey::dispatch(id); });
}
