#include "cards/Welcome.h"

#include "base/Defaults.h"
#include "base/Env.h"
#include "base/Log.h"
#include "cards/Dov2Hooks.h"
#include "ui/MT.h"

#include <QCoreApplication>

namespace {
const QString kShownKey = QStringLiteral("welcome.shown");
}

Welcome& Welcome::shared()
{
    static Welcome* welcome = new Welcome(
        {.queue = &WorkQueue::main(),
         .controller = [] { return Dov2Hooks::controller() ? Dov2Hooks::door() : nullptr; },
         .mode = [] { return Env::value("BRISEL_WELCOME").value_or(QString()); },
         .settings = []() -> Defaults& { return Defaults::standard(); },
         .slowmo = [] { return MT::slowmo(); }},
        QCoreApplication::instance());
    return *welcome;
}

Welcome::Welcome(Services services, QObject* parent)
    : QObject(parent)
    , m_s(std::move(services))
{}

bool Welcome::launched()
{
    const QString mode = m_s.mode ? m_s.mode() : QString();
    bool show = false;
    if (mode == QLatin1String("0"))
        show = false;
    else if (mode == QLatin1String("1"))
        show = true;
    else
        show = !m_s.settings().boolOr(kShownKey, false);
    if (show)
        tryAgain(firstDelay, launchTries);
    else
        logLine("[welcome]", QStringLiteral("not shown"));
    return show;
}

void Welcome::tryAgain(double delay, int tries)
{
    m_work.cancel();
    m_work = m_s.queue->after(delay, this, [this, delay, tries] { attempt(delay, tries); });
}

void Welcome::attempt(double delay, int tries)
{
    if (m_running)
        return;
    NotchDoor* door = m_s.controller ? m_s.controller() : nullptr;
    if (door && door->welcomeAllowed()) {
        begin(*door);
        return;
    }
    if (tries <= 1) {
        logLine("[welcome]", QStringLiteral("the notch couldn't open; next launch"));
        return;
    }
    tryAgain(delay, tries - 1);
}

void Welcome::begin(NotchDoor& door)
{
    m_s.settings().set(kShownKey, true);
    setRunning(true);
    logLine("[welcome]", QStringLiteral("open"));
    door.warmUp();
    door.openNotch();
    const double slowmo = m_s.slowmo ? m_s.slowmo() : 1.0;
    m_hold = m_s.queue->after(hold * slowmo, this, [this] { timeUp(); });
}

void Welcome::timeUp()
{
    setRunning(false);
    logLine("[welcome]", QStringLiteral("closed"));
    if (NotchDoor* door = m_s.controller ? m_s.controller() : nullptr) {
        door->closeNotch();
        door->coolDown();
    }
}

void Welcome::close()
{
    m_work.cancel();
    m_hold.cancel();
    if (m_running)
        timeUp();
}

void Welcome::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
}
