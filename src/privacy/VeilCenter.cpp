#include "privacy/VeilCenter.h"

#include "base/Defaults.h"
#include "base/Essentials.h"
#include "base/Guarded.h"
#include "base/Log.h"
#include "privacy/CaptureSensors.h"
#include "privacy/VeilHotkey.h"
#include "privacy/VeilSensors.h"

#include <QApplication>
#include <QPointer>

namespace {

const QString kAutoKey = QStringLiteral("veil.auto");

constexpr quint32 kHotkeyId = 1;
constexpr quint32 kKeyV = 9; // the V key's virtual key code

// The reasons that count even with the automatic reasons off.
bool kept(const VeilReason& r)
{
    return r.kind == VeilReason::Kind::manual || r.kind == VeilReason::Kind::locked ||
           r.kind == VeilReason::Kind::agentAtWork;
}

} // namespace

VeilCenter& VeilCenter::shared()
{
    static QPointer<VeilCenter> instance;
    if (!instance)
        instance = new VeilCenter(QCoreApplication::instance());
    return *instance;
}

VeilCenter::VeilCenter(QObject* parent)
    : QObject(parent)
    , beep([] { QApplication::beep(); })
    , m_auto(Essentials::flag(kAutoKey))
{}

VeilCenter::VeilCenter(Defaults& settings, QObject* parent)
    : QObject(parent)
    , beep([] { QApplication::beep(); })
    , m_settings(&settings)
    , m_auto(Essentials::flag(settings, kAutoKey))
{}

Defaults& VeilCenter::settings() const
{
    return m_settings ? *m_settings : Defaults::standard();
}

void VeilCenter::start()
{
    if (m_started)
        return;
    m_started = true;
    m_sensors =
        new VeilSensors(guarded(this, &VeilCenter::sensorsReported),
                        {.micBundleIDs =
                             [] {
                                 QStringList ids;
                                 for (const MicUser& user : CaptureSensors::shared().micUsers())
                                     ids.append(user.bundleID);
                                 return ids;
                             }},
                        this);
    m_sensors->start();
    VeilHotkey::register_(kHotkeyId, kKeyV, guarded(this, &VeilCenter::hotkey));
}

VeilReasons VeilCenter::active() const
{
    VeilReasons all = m_sensed;
    all.insert(m_scheduled.begin(), m_scheduled.end());
    for (const VeilReasons& set : m_extras)
        all.insert(set.begin(), set.end());
    if (m_manual)
        all.insert(VeilReason::manual());
    if (!m_auto)
        std::erase_if(all, [](const VeilReason& r) { return !kept(r); });
    return all;
}

std::vector<VeilReason> VeilCenter::reasons() const
{
    return VeilRules::sorted(VeilRules::effective(active(), m_acknowledged));
}

bool VeilCenter::sharing() const
{
    const std::vector<VeilReason> inForce = reasons();
    return std::any_of(inForce.begin(), inForce.end(),
                       [](const VeilReason& r) { return r.kind != VeilReason::Kind::manual; });
}

void VeilCenter::withReasons(const std::function<void()>& change)
{
    const std::vector<VeilReason> before = reasons();
    change();
    emit changed();
    if (reasons() != before)
        emit reasonsChanged();
}

void VeilCenter::setSensed(const VeilReasons& sensed)
{
    if (sensed == m_sensed)
        return;
    withReasons([&] {
        m_sensed = sensed;
        emit sensedChanged();
    });
}

void VeilCenter::setScheduled(const VeilReasons& scheduled)
{
    if (scheduled == m_scheduled)
        return;
    withReasons([&] {
        m_scheduled = scheduled;
        emit scheduledChanged();
    });
}

void VeilCenter::setExtras(const Extras& extras)
{
    Extras cleaned = extras;
    cleaned.removeIf([](const auto& entry) { return entry.value().empty(); });
    if (cleaned == m_extras)
        return;
    withReasons([&] {
        m_extras = cleaned;
        emit extrasChanged();
    });
}

void VeilCenter::setManual(bool manual)
{
    if (manual == m_manual)
        return;
    withReasons([&] {
        m_manual = manual;
        emit manualChanged();
    });
}

void VeilCenter::setAcknowledged(const VeilAcks& acknowledged)
{
    if (acknowledged == m_acknowledged)
        return;
    withReasons([&] {
        m_acknowledged = acknowledged;
        emit acknowledgedChanged();
    });
}

void VeilCenter::setLastRefusal(const std::optional<QString>& text)
{
    if (text == m_lastRefusal)
        return;
    m_lastRefusal = text;
    emit lastRefusalChanged();
    emit changed();
}

void VeilCenter::setAuto(bool on)
{
    settings().set(kAutoKey, on);
    if (on == m_auto)
        return;
    withReasons([&] {
        m_auto = on;
        emit autoChanged();
    });
}

void VeilCenter::external(const QString& key, const VeilReasons& reasons)
{
    Extras next = m_extras;
    if (reasons.empty())
        next.remove(key);
    else
        next.insert(key, reasons);
    setExtras(next);
    prune();
}

void VeilCenter::sensorsReported(const VeilReasons& reasons)
{
    setSensed(reasons);
    prune();
}

void VeilCenter::prune()
{
    setAcknowledged(VeilRules::pruned(active(), m_acknowledged));
}

void VeilCenter::hotkey()
{
    const VeilRules::Toggle outcome = VeilRules::toggle(active(), m_acknowledged);
    if (const auto* refused = std::get_if<VeilRules::Refused>(&outcome)) {
        const QString text = VeilRules::refusal(refused->reasons);
        setLastRefusal(text);
        Log::line("[veil]", QStringLiteral("the key is refused: ") + text);
        if (beep)
            beep();
        return;
    }
    if (const auto* lifted = std::get_if<VeilRules::Lifted>(&outcome)) {
        setManual(false);
        setAcknowledged(lifted->ack);
        Log::line("[veil]", QStringLiteral("the key lifts the veil"));
    } else {
        setManual(true);
        Log::line("[veil]", QStringLiteral("the key raises the hand veil"));
    }
    setLastRefusal(std::nullopt);
}
