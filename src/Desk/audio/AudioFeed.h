#pragma once

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioSystem.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What both sound sources share: sinks under their keys, one record stream
// of float samples while any sink is on, and every start, stop and restart of
// that stream run on the sound server's thread in the order asked, each
// deciding from the sinks at the moment it runs. So a stop can never take a
// stream from a sink added after it was asked, and a restart never revives a
// stream whose last sink has gone.
class AudioFeed
{
public:
    // Takes one mono buffer on the server's thread; it may keep it.
    using Sink = std::function<void(const AudioBuffer&)>;
    // The stream to open, read on the server's thread when a start runs;
    // none: there is no source to record.
    using Request = std::function<std::optional<RecordRequest>()>;

    // What one start gave.
    struct Start
    {
        enum class Kind {
            running,  // a stream already ran
            started,  // the stream is ready
            unwanted, // no sink was left when the start ran
            noSource,
            refused,  // the server would not make the stream: `detail`
            noFormat, // `detail` describes the source's format
            failed,   // the stream failed before it was ready: `detail`
            timedOut, // no answer within the wait
        };
        Kind kind = Kind::unwanted;
        QString detail;
        RecordFormat format; // started: the stream's own
    };

    // `startWait` bounds, in seconds, how long a start waits for the stream.
    AudioFeed(AudioSystem& audio, double startWait);
    ~AudioFeed();
    Q_DISABLE_COPY(AudioFeed)

    // GUI thread. Stores the sink (replacing one under the same key); true
    // when a stream already runs or starts, which then takes it as it is.
    bool store(const QString& key, Sink sink);
    // GUI thread. One start of the stream, waited for; a start that times out
    // is abandoned, whatever the server says later.
    Start start(Request request);
    // GUI thread. The last sink out stops the stream.
    void remove(const QString& key);
    // Any thread. A running stream stops and a new one opens from `request`;
    // nothing happens while none runs.
    void restart(Request request);

    bool running() const;
    bool has(const QString& key) const;
    double startWait() const { return m_startWait; }

private:
    struct Run;
    struct State;

    static RecordHooks hooks(const std::weak_ptr<State>& state, const std::shared_ptr<Run>& run,
                             AudioSystem* audio);
    static void open(const std::shared_ptr<State>& state, const std::shared_ptr<Run>& run,
                     const Request& request, AudioSystem* audio);

    AudioSystem& m_audio;
    double m_startWait;
    std::shared_ptr<State> m_state;
};
