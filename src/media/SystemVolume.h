#pragma once

#include "media/VolumeRoute.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class AudioSystem;
struct AudioSink;
struct AudioEvent;

// The system output volume: the sound server's default output. Reads answer
// from the server's kept state at once; without a server they give none,
// writes report false, and the cached level stays what was last known.
class SystemVolume : public QObject
{
    Q_OBJECT
public:
    // The program's sound server connection.
    explicit SystemVolume(QObject* parent = nullptr);
    SystemVolume(AudioSystem& audio, QObject* parent = nullptr);

    // The output as the volume display names it.
    static VolumeRoute routeOf(const AudioSink& sink);

    double cached() const { return m_cached; }
    // The device's level with mute ignored, else the cached level.
    double rawLevel() const;
    // The default output's level as a fraction of 100 %; 0 while muted unless
    // `ignoringMute`; none without a server or an output.
    std::optional<double> readCoreAudio(bool ignoringMute) const;
    // Writes the level to every channel of the default output.
    bool setCoreAudio(double level);
    // Keeps the latest level and writes it at most every 1/15 s.
    void scriptSet(double level);
    void toggleMute();
    // Whether the default output is muted; false without a server or an output.
    bool muted() const;
    VolumeRoute route() const { return m_route; }

    // Called on the main queue when the output's level or the output changes,
    // and when the output is muted or unmuted.
    std::function<void(double)> onChange;
    std::function<void(const VolumeRoute&)> onRoute;
    std::function<void(bool)> onMute;

private:
    std::optional<AudioSink> defaultSink() const;
    void serverChanged();
    void writePending();

    AudioSystem& m_audio;
    double m_cached = 0.5;
    std::optional<double> m_reported; // the level onChange last gave
    bool m_muted = false;             // what onMute last gave
    std::optional<double> m_written;  // set here, not yet echoed by the server
    VolumeRoute m_route;
    std::optional<double> m_pending; // scriptSet's level not yet written
    QTimer m_throttle;
};
