#pragma once

#include "Desk/audio/MicAccess.h"
#include "Desk/audio/SoundWatch.h"
#include "pills/NotePill.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
namespace HouseEarsRules {
enum class Event;
}

// While headphones are on, the computer's own microphone listens for the
// doorbell, a knock, a crying baby and an alarm, and says each in a pill at
// most once a minute. Nothing is recorded: buffers reach the classifier only.
class HouseEars : public QObject
{
    Q_OBJECT
public:
    using Sink = SoundWatch::Sink;
    struct Services
    {
        Defaults* settings = nullptr;       // none: the standard settings
        std::function<bool()> modeAllows;   // empty: the mode in force allows the extra
        AccessHooks microphone;             // empty parts: MicAccess
        std::function<bool()> headphonesOn; // empty: AudioDevices::headphonesOn
        // The microphone under a key; empty: MicFeed.
        std::function<bool(const QString& key, bool builtInOnly, Sink sink)> addMic;
        std::function<void(const QString& key)> removeMic;
        std::function<void(const NotePill&, double seconds)> offer; // empty: the pill queue
        // Read on the watch's worker thread; empty: the wall clock.
        std::function<QDateTime()> now;
    };

    static constexpr double knockFloor = 0.85;
    static constexpr double heardFloor = 0.7;
    static constexpr double pillSeconds = 12;

    static HouseEars& shared();
    explicit HouseEars(Services services, QObject* parent = nullptr);
    ~HouseEars() override;

    // Launch, the end of turnOn and the mode's restart: a fresh session.
    void start();
    // Listens exactly while the switch, the mode, the microphone and the
    // headphones all allow it.
    void check();
    // The "ears.on" switch turned on.
    void turnOn();
    // The switch turned off, or the mode's stop: the sink goes, the watch too.
    void stop();

    bool listening() const { return m_watch != nullptr; }

    // The pill that says a sound.
    static NotePill pill(HouseEarsRules::Event event);

private:
    bool wanted() const;
    void listen();
    void refused();
    void offer(const NotePill& pill, double seconds) const;
    AccessHooks microphone() const;

    Services m_services;
    std::unique_ptr<SoundWatch> m_watch; // present exactly while listening
};
