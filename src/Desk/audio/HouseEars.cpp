#include "Desk/audio/HouseEars.h"

#include "Desk/audio/AudioDevices.h"
#include "Desk/audio/HouseEarsRules.h"
#include "Desk/audio/MicFeed.h"
#include "base/Defaults.h"
#include "base/Guarded.h"
#include "pills/PillContent.h"
#include "pills/TovoPills.h"
#include "platform/audio/SoundClassifier.h"
#include "settings/ModeRules.h"

#include <QCoreApplication>

namespace {

const QString kKey = QStringLiteral("ears");
constexpr const char* kSwitch = "ears.on";

} // namespace

HouseEars& HouseEars::shared()
{
    static HouseEars* ears = new HouseEars({}, QCoreApplication::instance());
    return *ears;
}

HouseEars::HouseEars(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.addMic)
        m_services.addMic = [](const QString& key, bool builtInOnly, Sink sink) {
            return MicFeed::shared().add(key, builtInOnly, std::move(sink));
        };
    if (!m_services.removeMic)
        m_services.removeMic = [](const QString& key) { MicFeed::shared().remove(key); };
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
}

// the watch goes first, so no window reaches a handler that is gone
HouseEars::~HouseEars() = default;

NotePill HouseEars::pill(HouseEarsRules::Event event)
{
    using E = HouseEarsRules::Event;
    using T = NotePill::Tint;
    NotePill p{.id = kKey,
               .line = QStringLiteral("Heard by your computer while your headphones are on"),
               .tint = T::amber,
               .rank = 3,
               .keepText = true};
    switch (event) {
    case E::doorbell:
        p.title = QStringLiteral("Someone's at the door");
        p.symbol = QStringLiteral("bell.fill");
        break;
    case E::knock:
        p.title = QStringLiteral("Someone's knocking");
        p.symbol = QStringLiteral("hand.raised.fill");
        break;
    case E::baby:
        p.title = QStringLiteral("The baby is crying");
        p.symbol = QStringLiteral("figure.and.child.holdinghands");
        break;
    case E::alarm:
        p.title = QStringLiteral("An alarm is ringing");
        p.symbol = QStringLiteral("light.beacon.max.fill");
        p.tint = T::red;
        break;
    }
    return p;
}

void HouseEars::start()
{
    stop();
    const Defaults& settings = m_services.settings ? *m_services.settings : Defaults::standard();
    if (settings.boolOr(QLatin1String(kSwitch), false))
        check();
}

void HouseEars::stop()
{
    m_services.removeMic(kKey);
    m_watch.reset();
}

bool HouseEars::wanted() const
{
    const Defaults& settings = m_services.settings ? *m_services.settings : Defaults::standard();
    if (!settings.boolOr(QLatin1String(kSwitch), false))
        return false;
    const bool mode = m_services.modeAllows ? m_services.modeAllows()
                                            : ModeRules::allows(ModeRules::Extra::houseEars);
    if (!mode || microphone().status() != AccessStatus::authorized)
        return false;
    return m_services.headphonesOn ? m_services.headphonesOn() : AudioDevices::headphonesOn();
}

void HouseEars::check()
{
    const bool want = wanted();
    if (want && !listening())
        listen();
    else if (!want && listening())
        stop();
}

void HouseEars::listen()
{
    std::unique_ptr<SoundWatch> watch = SoundWatch::make(0.5);
    if (!watch)
        return;
    auto box = std::make_shared<GateBox>();
    const std::function<QDateTime()> now = m_services.now;
    watch->setOnWindow([this, box, now](const SoundWatch::Labels& labels) {
        std::set<HouseEarsRules::Event> heard;
        for (const auto& [label, confidence] : labels) {
            const std::optional<HouseEarsRules::Event> e = HouseEarsRules::event(label);
            if (!e)
                continue;
            const double floor = *e == HouseEarsRules::Event::knock ? knockFloor : heardFloor;
            if (confidence >= floor)
                heard.insert(*e);
        }
        std::optional<HouseEarsRules::Event> chosen;
        {
            const std::lock_guard guard(box->lock);
            chosen = box->gate.window(heard, now());
        }
        if (chosen)
            QMetaObject::invokeMethod(
                this, [this, e = *chosen] { offer(pill(e), pillSeconds); }, Qt::QueuedConnection);
    });
    if (!m_services.addMic(kKey, true, watch->sink()))
        return;
    m_watch = std::move(watch);
}

AccessHooks HouseEars::microphone() const
{
    return m_services.microphone.filledFrom(&MicAccess::status, &MicAccess::ask);
}

void HouseEars::turnOn()
{
    if (!SoundClassifier::available()) {
        // nothing could listen: say so rather than look switched on
        offer({.id = kKey,
               .title = QStringLiteral("The house ears can't listen"),
               .line = QStringLiteral("No sound classifier is installed on this system"),
               .symbol = QStringLiteral("ear"),
               .tint = NotePill::Tint::amber,
               .rank = 1,
               .keepText = true},
              8);
        return;
    }
    const AccessHooks mic = microphone();
    switch (mic.status()) {
    case AccessStatus::notDetermined:
        mic.ask(guarded(this, [this](bool granted) {
            if (granted)
                start();
            else
                refused();
        }));
        return;
    case AccessStatus::authorized:
        start();
        return;
    case AccessStatus::denied:
    case AccessStatus::restricted:
        refused();
        return;
    }
}

void HouseEars::refused()
{
    offer({.id = kKey,
           .title = QStringLiteral("The house ears need the microphone"),
           .line = QStringLiteral("Settings → Privacy & permissions"),
           .symbol = QStringLiteral("ear"),
           .tint = NotePill::Tint::amber,
           .action = NotePill::Action::settingsPage(QStringLiteral("privacy")),
           .rank = 1,
           .keepText = true},
          8);
    start();
}

void HouseEars::offer(const NotePill& pill, double seconds) const
{
    if (m_services.offer)
        m_services.offer(pill, seconds);
    else
        TovoPills::shared().offer(PillContent{pill}, seconds);
}
