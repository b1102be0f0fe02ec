#include "privacy/BluetoothWatch.h"

#include "base/Defaults.h"
#include "base/Log.h"
#include "pills/PillContent.h"
#include "pills/StageCenter.h"
#include "pills/TovoPills.h"
#include "platform/audio/SoundServer.h"
#include "platform/dbus/PowerSource.h"
#include "platform/dbus/SessionEvents.h"
#include "privacy/CaptureSensors.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <utility>

namespace {

constexpr int kLow = 20;           // % at or below which the bud is low
constexpr int kAccessoryLow = 14;  // % at or below which an accessory is low
constexpr double kRereadLow = 180; // s between reads while low
constexpr double kReread = 900;    // s between reads otherwise
constexpr char kShownKey[] = "bluetooth.lowShown";

// BlueZ gives one level per device: it answers the single-battery method only.
class BluezBattery final : public BatteryMethods
{
public:
    explicit BluezBattery(const BluezDevices::Device& device)
        : m_percentage(device.percentage)
    {}
    std::optional<qint64> call(const QString& method) const override
    {
        if (method != QStringLiteral("batteryPercentSingle") || !m_percentage)
            return std::nullopt;
        return *m_percentage;
    }

private:
    std::optional<int> m_percentage;
};

// "AA:BB:CC:DD:EE:FF" from an address, or from BlueZ's ".../dev_AA_BB_CC_DD_EE_FF".
QString addressIn(const QString& text)
{
    static const QRegularExpression address(
        QStringLiteral("([0-9A-Fa-f]{2}[:_]){5}[0-9A-Fa-f]{2}"));
    const QRegularExpressionMatch m = address.match(text);
    return m.hasMatch() ? m.captured(0).toUpper().replace(QLatin1Char('_'), QLatin1Char(':'))
                        : QString();
}

NotePill note(const QString& id, const QString& title, const QString& line, const QString& symbol,
              NotePill::Tint tint)
{
    return {.id = id,
            .title = title,
            .line = line,
            .symbol = symbol,
            .tint = tint,
            .action = NotePill::Action::of(NotePill::Action::Kind::none),
            .rank = 1,
            .keepText = true};
}

// A map of day texts; anything else reads as empty.
QVariantMap shownDays(const Defaults& defaults)
{
    const std::optional<QVariantMap> map = defaults.object(QString::fromLatin1(kShownKey));
    if (!map)
        return {};
    for (const QVariant& v : *map)
        if (v.typeId() != QMetaType::QString)
            return {};
    return *map;
}

} // namespace

BluetoothWatch& BluetoothWatch::shared()
{
    static BluetoothWatch* instance = [] {
        BluezDevices* bluez = BluezDevices::createSystem().release();
        const auto now = [] { return QDateTime::currentDateTimeUtc(); };
        auto* w = new BluetoothWatch(
            BluetoothServices{
                .audio = SoundServer::shared(),
                .bluez = *bluez,
                .power = PowerSource::shared(),
                .session = &SessionEvents::shared(),
                .queue = WorkQueue::main(),
                .now = now,
                .zone = [] { return QTimeZone::systemTimeZone(); },
                .talking = [] { return !CaptureSensors::shared().micUsers().isEmpty(); },
                .nextMeeting =
                    [] { return upcoming() ? upcoming()() : std::optional<ForecastMeeting>(); },
                .offer =
                    [](const NotePill& pill, double seconds) {
                        TovoPills::shared().offer(PillContent(pill), seconds);
                    },
                .registerStage =
                    [](std::function<QList<StageItem>()> provider) {
                        StageCenter::shared().register_(QStringLiteral("bluetooth"),
                                                        std::move(provider));
                    },
                .refreshStage = [] { StageCenter::shared().refresh(); },
            },
            QCoreApplication::instance());
        bluez->setParent(w);
        return w;
    }();
    return *instance;
}

BluetoothWatch::BluetoothWatch(const BluetoothServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{}

BluetoothWatch::~BluetoothWatch() = default;

Defaults& BluetoothWatch::defaults() const
{
    return m_services.defaults ? *m_services.defaults : Defaults::standard();
}

void BluetoothWatch::start()
{
    if (m_started)
        return;
    m_started = true;
    AudioSystem& audio = m_services.audio;
    connect(&audio, &AudioSystem::changed, this, [this](const AudioEvent& e) {
        if (e.facility == AudioEvent::Facility::sink || e.facility == AudioEvent::Facility::server)
            outputChanged();
    });
    connect(&audio, &AudioSystem::reachableChanged, this, &BluetoothWatch::outputChanged);
    if (m_services.registerStage)
        m_services.registerStage([this] { return items(); });
    // the sound server's state arrives after launch: its first whole read is the start
    m_awaitingAudio = !audio.reachable();
    if (!m_awaitingAudio)
        adoptOutput();

    // BlueZ appearing on the bus stands for a granted permission
    connect(&m_services.bluez, &BluezDevices::presentChanged, this, [this] {
        if (grant() == Grant::allowed && m_device)
            read(true);
    });

    connect(&m_services.power, &PowerSource::readingChanged, this, [this] {
        if (!m_checkOnReading)
            return;
        m_checkOnReading = false;
        checkPeripherals();
    });
    if (m_services.power.reading().available)
        checkPeripherals();
    else
        m_checkOnReading = true;
    if (m_services.session)
        connect(m_services.session, &SessionEvents::woke, this, [this] {
            // the accessories' levels are followed by no signal: read them afresh
            m_checkOnReading = true;
            m_services.power.refresh();
        });
}

void BluetoothWatch::adoptOutput()
{
    m_device = currentBluetooth();
    if (m_device && grant() == Grant::allowed)
        read(false);
}

BluetoothWatch::Grant BluetoothWatch::grant() const
{
    return m_services.bluez.present() ? Grant::allowed : Grant::denied;
}

std::optional<BluetoothWatch::Output> BluetoothWatch::currentBluetooth() const
{
    return outputOf(m_services.audio.server(), m_services.audio.sinks());
}

std::optional<BluetoothWatch::Output> BluetoothWatch::outputOf(const AudioServerInfo& server,
                                                               const QList<AudioSink>& sinks)
{
    if (server.defaultSink.isEmpty())
        return std::nullopt;
    for (const AudioSink& sink : sinks) {
        if (sink.name != server.defaultSink)
            continue;
        const AudioProps& p = sink.props;
        const bool bluetooth =
            p.value(QStringLiteral("device.bus")) == QLatin1String("bluetooth") ||
            p.value(QStringLiteral("device.api")) == QLatin1String("bluez5");
        if (!bluetooth)
            return std::nullopt;
        const QString name = p.value(QStringLiteral("device.description"));
        QString address = addressIn(p.value(QStringLiteral("api.bluez5.address")));
        for (const char* key : {"bluez.path", "device.string"})
            if (address.isEmpty())
                address = addressIn(p.value(QLatin1String(key)));
        return Output{.uid = sink.name,
                      .name = name.isEmpty() ? QStringLiteral("Bluetooth") : name,
                      .address = address};
    }
    return std::nullopt;
}

std::optional<BluezDevices::Device> BluetoothWatch::pick(const QList<BluezDevices::Device>& devices,
                                                         const Output& output)
{
    QList<BluezDevices::Device> connected;
    for (const BluezDevices::Device& d : devices)
        if (d.connected)
            connected << d;
    if (!output.address.isEmpty())
        for (const BluezDevices::Device& d : connected)
            if (d.address == output.address)
                return d;
    for (const BluezDevices::Device& d : connected)
        if (d.alias == output.name)
            return d;
    if (connected.size() == 1)
        return connected.first();
    return std::nullopt;
}

std::optional<BudLevels> BluetoothWatch::batteryOf(const QList<BluezDevices::Device>& devices,
                                                   const Output& output)
{
    const std::optional<BluezDevices::Device> d = pick(devices, output);
    if (!d)
        return std::nullopt;
    return BudSelectors::levels(BluezBattery(*d));
}

std::function<std::optional<ForecastMeeting>()>& BluetoothWatch::upcoming()
{
    static std::function<std::optional<ForecastMeeting>()> hook;
    return hook;
}

void BluetoothWatch::outputChanged()
{
    if (m_awaitingAudio) {
        if (!m_services.audio.reachable())
            return;
        m_awaitingAudio = false;
        adoptOutput();
        return;
    }
    const std::optional<Output> cur = currentBluetooth();
    // a new name under the same uid is the same device
    if (cur && m_device && cur->uid == m_device->uid)
        return;
    if (!cur && !m_device)
        return;
    m_device = cur;
    m_levels = {};
    m_reread.cancel();
    if (m_services.refreshStage)
        m_services.refreshStage();
    if (!cur)
        return;
    const Grant g = grant();
    logLine("[bluetooth]", QStringLiteral("arrival: ") + cur->name + QStringLiteral(" · grant ") +
                               QString::number(int(g)));
    switch (g) {
    case Grant::allowed:
        read(true);
        return;
    case Grant::notDetermined: // Linux never asks: the allow pill is never offered
    case Grant::restricted:
    case Grant::denied:
        if (m_services.offer)
            m_services.offer(note(QStringLiteral("bt.arrival"), cur->name,
                                  QStringLiteral("Connected"), QStringLiteral("airpodspro"),
                                  NotePill::Tint::plain),
                             5);
        return;
    }
}

void BluetoothWatch::showLevels()
{
    if (m_reading)
        m_showNext = true;
    else
        read(true);
}

void BluetoothWatch::read(bool announce)
{
    if (grant() != Grant::allowed || !m_device || m_reading)
        return;
    m_reading = true;
    const Output readFor = *m_device;
    m_services.bluez.read(
        this, [this, readFor, announce](const std::optional<QList<BluezDevices::Device>>& devices) {
            m_reading = false;
            const bool show = announce || std::exchange(m_showNext, false);
            // no system profiler report here: a device without a battery reads nothing
            const std::optional<BudLevels> levels =
                devices ? batteryOf(*devices, readFor) : std::nullopt;
            done(readFor, levels.value_or(BudLevels{}), show);
        });
}

void BluetoothWatch::done(const Output& readFor, const BudLevels& levels, bool announce)
{
    if (!m_device)
        return;
    if (m_device->uid != readFor.uid) {
        // the levels belong to a device that left; the current one's arrival
        // found this read running and is read now
        read(true);
        return;
    }
    m_levels = levels;
    if (announce && m_services.offer) {
        const std::optional<int> low = m_levels.lowest();
        const std::optional<QString> line = BatteryForecast::forecast(forecastInput());
        m_services.offer(
            note(QStringLiteral("bt.arrival"),
                 m_device->name + QStringLiteral(" · ") + BatteryForecast::levelsLine(m_levels),
                 line.value_or(QStringLiteral("Connected")), QStringLiteral("airpodspro"),
                 low && *low <= kLow ? NotePill::Tint::amber : NotePill::Tint::plain),
            8);
    }
    schedule();
    if (m_services.refreshStage)
        m_services.refreshStage();
}

void BluetoothWatch::schedule()
{
    m_reread.cancel();
    if (!m_device || grant() != Grant::allowed)
        return;
    const std::optional<int> low = m_levels.lowest();
    m_reread = m_services.queue.after(low && *low <= kLow ? kRereadLow : kReread, this,
                                      [this] { read(false); });
}

BatteryForecast::ForecastInput BluetoothWatch::forecastInput() const
{
    return {.levels = m_levels,
            .name = m_device ? m_device->name : QString(),
            .talking = m_services.talking && m_services.talking(),
            .meeting = m_services.nextMeeting ? m_services.nextMeeting() : std::nullopt,
            .now = m_services.now(),
            .zone = m_services.zone()};
}

QList<StageItem> BluetoothWatch::items() const
{
    const std::optional<int> low = m_levels.lowest();
    if (!m_device || !low || *low > kLow)
        return {};
    return {StageItem{.id = QStringLiteral("bt"),
                      .cls = StageClass::personal,
                      .title = m_device->name + QLatin1Char(' ') + QString::number(*low) +
                               QLatin1Char('%'),
                      .line = BatteryForecast::forecast(forecastInput()).value_or(QString()),
                      .symbol = QStringLiteral("airpodspro"),
                      .tint = *low <= 10 ? NotePill::Tint::red : NotePill::Tint::amber,
                      .action = NotePill::Action::of(NotePill::Action::Kind::none)}};
}

void BluetoothWatch::checkPeripherals()
{
    Defaults& store = defaults();
    QVariantMap shown = shownDays(store);
    const QString today = QLocale::c().toString(m_services.now().toTimeZone(m_services.zone()),
                                                QStringLiteral("yyyy-MM-dd"));
    for (const PowerSource::Accessory& a : m_services.power.accessories()) {
        if (a.percent > kAccessoryLow || shown.value(a.product).toString() == today)
            continue;
        shown[a.product] = today;
        if (m_services.offer)
            m_services.offer(note(QStringLiteral("bt.low.") + a.product,
                                  BatteryForecast::lowLine(a.product, a.percent),
                                  QStringLiteral("Level reported by UPower"),
                                  QStringLiteral("battery.25percent"), NotePill::Tint::amber),
                             8);
    }
    store.set(QString::fromLatin1(kShownKey), shown);
}
