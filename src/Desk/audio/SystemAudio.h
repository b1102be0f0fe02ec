#pragma once

#include "Desk/audio/AudioFeed.h"
#include "base/WorkQueue.h"

#include <QObject>
#include <QString>

class AudioSystem;
struct AudioEvent;

// What this computer plays, for the features that listen to the other side
// of a call ("call"), hold music ("hold") or check the capture ("probe"): a
// record stream on the monitor of the server's default output, running while
// any sink is on it, rebuilt on the new monitor when the default output
// changes. Each sink gets a mono copy of every buffer on the sound server's
// thread. Nothing is logged.
class SystemAudio : public QObject
{
    Q_OBJECT
public:
    using Sink = AudioFeed::Sink;

    struct Services
    {
        AudioSystem* audio = nullptr; // none: the program's sound server
        WorkQueue* queue = nullptr;   // the probe's removal; none: the main queue
        double startWait = 2;         // s for the stream to start
    };

    static constexpr quint32 fragmentFrames = 2048;
    // How long the probe's sink stays, in seconds.
    static constexpr double probeFor = 2;

    static SystemAudio& shared();
    explicit SystemAudio(const Services& services, QObject* parent = nullptr);

    // As MicFeed::add, starting the capture when none runs.
    bool add(const QString& key, Sink sink);
    void remove(const QString& key);
    // Adds "probe", which does nothing, and takes it out again 2 s later
    // when the capture started, so the capture has run once.
    void probe();

    bool running() const { return m_feed.running(); }
    bool has(const QString& key) const { return m_feed.has(key); }

private:
    AudioFeed::Request request() const;
    void heard(const AudioEvent& event);

    AudioSystem& m_audio;
    WorkQueue& m_queue;
    AudioFeed m_feed;
    QString m_defaultSink; // the default output last seen
    WorkItem m_probeEnd;
};
