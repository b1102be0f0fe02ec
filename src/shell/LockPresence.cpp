#include "shell/LockPresence.h"

#include "base/Log.h"
#include "platform/dbus/LockWatch.h"
#include "privacy/VeilCenter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

constexpr char kVeilKey[] = "lock";
constexpr int kDoctorDelayMs = 1000;

} // namespace

LockPresence& LockPresence::shared()
{
    static QPointer<LockPresence> instance;
    if (!instance)
        instance = new LockPresence(VeilCenter::shared(), QCoreApplication::instance());
    return *instance;
}

LockPresence::LockPresence(VeilCenter& veil, QObject* parent)
    : QObject(parent)
    , m_veil(veil)
{}

LockPresence::~LockPresence() = default;

void LockPresence::start()
{
    if (m_started)
        return;
    start(LockWatch::createSystem());
}

void LockPresence::start(std::unique_ptr<LockWatch> watch)
{
    if (m_started || !watch)
        return;
    m_started = true;
    m_watch = std::move(watch);
    if (!m_watch->available())
        Log::line("[lock]", QStringLiteral("no session bus: the lock is not followed"));
    connect(m_watch.get(), &LockWatch::locked, this, &LockPresence::lock);
    connect(m_watch.get(), &LockWatch::unlocked, this, &LockPresence::unlock);
}

void LockPresence::lock()
{
    if (m_locked)
        return;
    m_locked = true;
    emit lockedChanged();
    m_veil.external(QString::fromLatin1(kVeilKey), {VeilReason::locked()});
    if (pauseLive)
        pauseLive();
    Log::line("[lock]", QStringLiteral("locked: veil on, TOVO paused"));
}

void LockPresence::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    emit lockedChanged();
    m_veil.external(QString::fromLatin1(kVeilKey), {});
    if (wakeLive)
        wakeLive();
    Log::line("[lock]", QStringLiteral("unlocked: TOVO back, doctor"));
    QTimer::singleShot(kDoctorDelayMs, this, [this] {
        if (onUnlock)
            onUnlock();
    });
}
