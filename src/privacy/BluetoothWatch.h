#pragma once

#include "base/WorkQueue.h"
#include "pills/NotePill.h"
#include "pills/StageItem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/dbus/BluezDevices.h"
#include "privacy/BatteryForecast.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

class Defaults;
class PowerSource;
class SessionEvents;

// Where the watch's output, devices, accessories, wakes, time and pills come from.
struct BluetoothServices
{
    AudioSystem& audio; // the default sink and its changes
    BluezDevices& bluez;
    PowerSource& power;               // the accessories
    SessionEvents* session = nullptr; // the wake; none in tests
    Defaults* defaults = nullptr;     // "bluetooth.lowShown"; the standard domain when null
    WorkQueue& queue;
    std::function<QDateTime()> now;  // UTC
    std::function<QTimeZone()> zone; // the user's time zone
    std::function<bool()> talking;   // some program records sound
    std::function<std::optional<ForecastMeeting>()> nextMeeting;
    std::function<void(const NotePill&, double seconds)> offer;
    // Registers the "bluetooth" stage source; refresh asks the stage again.
    std::function<void(std::function<QList<StageItem>()>)> registerStage;
    std::function<void()> refreshStage;
};

// Follows the default output: when it is a Bluetooth headset, announces it,
// reads its battery from BlueZ, keeps an earbud notice on the stage while it
// runs low and re-reads it on a timer. Also warns once a day about a wireless
// mouse, keyboard or touchpad running low, at launch and at every wake.
class BluetoothWatch : public QObject
{
    Q_OBJECT
public:
    // The default output when it is a Bluetooth device.
    struct Output
    {
        QString uid;     // the sink's name
        QString name;    // "Bluetooth" when the device has none
        QString address; // BlueZ's device address; empty when the sink names none
        bool operator==(const Output&) const = default;
    };
    // Linux asks no Bluetooth permission: BlueZ on the bus counts as allowed.
    enum class Grant { notDetermined = 0, restricted = 1, denied = 2, allowed = 3 };

    static BluetoothWatch& shared();
    explicit BluetoothWatch(const BluetoothServices& services, QObject* parent = nullptr);
    ~BluetoothWatch() override;

    // Once, after the privacy watch started.
    void start();
    // The All card's "AirPods" tile: reads the connected set's levels afresh
    // and shows them as its arrival pill does; no Bluetooth output, nothing.
    void showLevels();

    const std::optional<Output>& device() const { return m_device; }
    const BudLevels& levels() const { return m_levels; }
    bool reading() const { return m_reading; }
    Grant grant() const;
    // The "bluetooth" stage source: the earbud notice while the lowest bud is at most 20 %.
    QList<StageItem> items() const;

    // The default sink when it is a Bluetooth device.
    static std::optional<Output> outputOf(const AudioServerInfo& server,
                                          const QList<AudioSink>& sinks);
    // The device BlueZ reads for the output: by address, then by alias, else
    // the only connected one.
    static std::optional<BluezDevices::Device> pick(const QList<BluezDevices::Device>& devices,
                                                    const Output& output);
    // What BlueZ tells of the output's battery: its device's one level, a level
    // outside 1...100 read as none; none when no device is the output's.
    static std::optional<BudLevels> batteryOf(const QList<BluezDevices::Device>& devices,
                                              const Output& output);
    // The next timed calendar meeting for the shared watch; the calendar
    // lives above this folder, so the privacy setup is handed it.
    static std::function<std::optional<ForecastMeeting>()>& upcoming();

private:
    void outputChanged();
    void read(bool announce);
    void done(const Output& readFor, const BudLevels& levels, bool announce);
    void schedule();
    void checkPeripherals();
    void adoptOutput();
    Defaults& defaults() const;
    BatteryForecast::ForecastInput forecastInput() const;
    std::optional<Output> currentBluetooth() const;

    BluetoothServices m_services;
    bool m_started = false;
    std::optional<Output> m_device;
    BudLevels m_levels;
    WorkItem m_reread;             // the scheduled next read
    bool m_reading = false;        // a BlueZ read is running
    bool m_showNext = false;       // the running read ends in the levels pill
    bool m_checkOnReading = false; // the accessories are checked on the next power reading
    bool m_awaitingAudio = false;  // the sound server's first whole state stands for the start
};
