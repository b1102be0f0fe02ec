#include "shell/ShellSetup.h"

#include "base/Guarded.h"
#include "cards/Dov2Hooks.h"
#include "platform/dbus/SessionEvents.h"
#include "privacy/Battery.h"
#include "settings/ModeHooks.h"
#include "shell/AgentVeil.h"
#include "shell/Displays.h"
#include "shell/LockPresence.h"
#include "shell/NotchController.h"
#include "shell/ShellDoctor.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace ShellSetup {
namespace {

void watchScreens(NotchController& controller)
{
    const auto changed = [c = &controller] { c->displaysChanged(); };
    const auto follow = [&controller, changed](QScreen* s) {
        QObject::connect(s, &QScreen::geometryChanged, &controller, changed);
        QObject::connect(s, &QScreen::availableGeometryChanged, &controller, changed);
    };
    for (QScreen* s : QGuiApplication::screens())
        follow(s);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &controller,
                     [follow, changed](QScreen* s) {
                         follow(s);
                         changed();
                     });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &controller, changed);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &controller, changed);
}

void watchWake(NotchController& controller)
{
    SessionEvents& events = SessionEvents::shared();
    const auto later = [c = &controller](const QString& why) {
        QTimer::singleShot(1500, c, [c, why] {
            c->reposition();
            c->doctor(why);
        });
    };
    QObject::connect(&events, &SessionEvents::woke, &controller,
                     [later] { later(QStringLiteral("Wake")); });
    QObject::connect(&events, &SessionEvents::screensWoke, &controller,
                     [later] { later(QStringLiteral("Screens woke")); });
    events.start();
}

} // namespace

void beforeFirstFrame(NotchController& controller)
{
    Dov2Hooks::setController(&controller, &controller);
    ModeHooks::setControllerHook(guarded(&controller, &NotchController::modeChanged));
    Displays::onPrefsChanged() = guarded(&controller, &NotchController::displaysChanged);
    watchScreens(controller);
}

void welcomeDoor(NotchController& controller)
{
    struct Door final : NotchDoor
    {
        QPointer<NotchController> c;
        bool welcomeAllowed() const override { return c && c->welcomeAllowed(); }
        void warmUp() override
        {
            if (c)
                c->warmUp();
        }
        void coolDown() override
        {
            if (c)
                c->coolDown();
        }
        // held while the welcome runs, so a resting pointer's hover cannot close it
        void openNotch() override
        {
            if (c)
                c->pinOpen(QStringLiteral("welcome"));
        }
        void closeNotch() override
        {
            if (!c)
                return;
            c->unpin(QStringLiteral("welcome"));
            c->close();
        }
    };
    static Door door;
    door.c = &controller;
    Dov2Hooks::setDoor(&door, &controller);
}

void startLock(NotchController& controller)
{
    AgentVeil::observe();
    LockPresence::shared().onUnlock =
        guarded(&controller, [c = &controller] { c->doctor(QStringLiteral("Unlock")); });
    LockPresence::shared().start();
}

void startDoctor(NotchController& controller)
{
    ShellDoctor::shared().runNow =
        guarded(&controller, [c = &controller] { c->doctor(QStringLiteral("Checked by hand")); });
    watchWake(controller);
}

std::function<void(VolumeKey key, bool fine)> volumeKey(NotchController& controller)
{
    return guarded(&controller, &NotchController::volumeKey);
}

std::function<void()> stepAside(NotchController& controller)
{
    return guarded(&controller, &NotchController::stepAside);
}

std::function<bool()> notchOpen(NotchController& controller)
{
    return [c = QPointer(&controller)] { return c && c->state().expanded(); };
}

NumberGrab::Links numberGrab(NotchController& controller)
{
    const QPointer c(&controller);
    return {.panel = [c]() -> QWidget* { return c ? &c->panel() : nullptr; },
            .liveShape = [c]() -> std::optional<QRectF> {
                if (!c || !c->panel().isVisible())
                    return std::nullopt;
                return c->liveShapeRect();
            }};
}

std::function<std::optional<int>()> charge(NotchController& controller)
{
    return [c = QPointer(&controller)]() -> std::optional<int> {
        return c ? c->battery().level() : std::nullopt;
    };
}

std::function<std::optional<MirrorAnchor>()> mirrorAnchor(NotchController& controller)
{
    return [c = QPointer(&controller)] {
        return c ? MirrorAnchor::of(Displays::notchScreen(), c->state().notchSize().height(),
                                    &c->panel())
                 : std::nullopt;
    };
}

bool locked()
{
    return LockPresence::shared().locked();
}

void lockChanged(QObject* context, std::function<void()> changed)
{
    QObject::connect(&LockPresence::shared(), &LockPresence::lockedChanged, context,
                     std::move(changed));
}

} // namespace ShellSetup
