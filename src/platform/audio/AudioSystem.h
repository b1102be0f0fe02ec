#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

// The sound server as the features see it: its outputs (sinks), inputs
// (sources), recording streams (source outputs) and clients, kept current by
// the server's own change notices. Reads answer from that state at once and
// never wait on the server; a set waits for the server's answer for a short
// while only when the caller uses the result.
//
// Volumes are the server's raw channel volumes: volumeNorm is 100 %.
using AudioProps = QHash<QString, QString>;

struct AudioSource
{
    quint32 index = 0;
    QString name;        // the persistent name; may be empty
    QString description; // the name shown to people
    quint32 rate = 0;    // Hz
    int channels = 0;
    bool running = false;
    bool monitor = false; // the monitor of an output, not a microphone
    bool mute = false;
    QList<quint32> volume; // per channel; empty when the server gave none
    AudioProps props;

    bool operator==(const AudioSource&) const = default;
};

struct AudioSink
{
    quint32 index = 0;
    QString name;
    QString description;
    bool mute = false;
    QList<quint32> volume;
    AudioProps props;
    QString activePort;                   // may be empty
    bool headphonePort = false;           // the active port is a headphone jack
    std::optional<quint32> monitorSource; // the source that hears what it plays

    bool operator==(const AudioSink&) const = default;
};

// One recording stream: a program taking sound from one source.
struct SourceOutput
{
    static constexpr quint32 noClient = 0xffffffffu;

    quint32 index = 0;
    quint32 source = 0;
    quint32 client = noClient;
    bool corked = false; // paused: it takes nothing now
    AudioProps props;

    bool operator==(const SourceOutput&) const = default;
};

struct AudioClient
{
    quint32 index = 0;
    AudioProps props;

    bool operator==(const AudioClient&) const = default;
};

struct AudioServerInfo
{
    QString defaultSource; // names; empty when the server has none
    QString defaultSink;

    bool operator==(const AudioServerInfo&) const = default;
};

// One change notice, sent after the state above took the change in.
struct AudioEvent
{
    enum class Facility { sink, source, sourceOutput, client, server };
    enum class Type { added, changed, removed };
    Facility facility = Facility::server;
    Type type = Type::changed;
    quint32 index = 0;

    bool operator==(const AudioEvent&) const = default;
};

// ---- recording ----

enum class SampleType { s16, float32 };

struct RecordFormat
{
    SampleType sample = SampleType::float32;
    quint32 rate = 0; // Hz
    int channels = 0;

    bool operator==(const RecordFormat&) const = default;
};

struct RecordRequest
{
    std::optional<quint32> source; // none: the server's default source
    SampleType sample = SampleType::float32;
    quint32 rate = 0; // 0: the source's own
    int channels = 0; // 0: the source's own
    quint32 fragmentFrames = 1024;
    QString name; // the stream's name in the server's lists
};

// A stream's life after it was opened: ready once, or failed before that;
// ended when a ready stream stops on the server's side.
enum class RecordState { ready, failed, ended };

// Called on the server's thread, never after the stream was destroyed.
struct RecordHooks
{
    // Interleaved frames in the stream's format; the data lives for the call only.
    std::function<void(const void* data, std::size_t frames)> frames;
    // With the server's reason for failed and ended.
    std::function<void(RecordState state, const QString& error)> state;
};

// One recording stream of this program; destroying it, on any thread, ends it.
class RecordStream
{
public:
    virtual ~RecordStream() = default;
    virtual RecordFormat format() const = 0;

protected:
    RecordStream() = default;
};

struct RecordOpen
{
    enum class Outcome {
        connecting, // the stream is asked for; its state comes through the hooks
        noSource,   // no such source, or no default one
        refused,    // the server would not make the stream: `detail` says why
        noFormat,   // the source has no usable format: `detail` describes it
    };
    Outcome outcome = Outcome::noSource;
    QString detail;
    RecordFormat format; // the format asked of the server
    std::unique_ptr<RecordStream> stream;
};

class AudioSystem : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 volumeNorm = 0x10000u;

    // Whether a set waits for the server's answer (at most 250 ms) or only sends.
    enum class Wait { answer, none };

    // Whether the server is connected now and its state was read whole.
    virtual bool reachable() const = 0;

    // In index order.
    virtual QList<AudioSink> sinks() const = 0;
    virtual QList<AudioSource> sources() const = 0;
    virtual QList<SourceOutput> sourceOutputs() const = 0;
    virtual QList<AudioClient> clients() const = 0;
    virtual AudioServerInfo server() const = 0;

    // True once the server confirmed the change (Wait::answer) or the request
    // went out (Wait::none). An unreachable server, or one that does not
    // answer in time, is a failed set and leaves the source as it was.
    virtual bool setSourceMute(quint32 index, bool mute, Wait wait = Wait::answer) = 0;
    // `volume` holds one value per channel of the source.
    virtual bool setSourceVolume(quint32 index, const QList<quint32>& volume,
                                 Wait wait = Wait::answer) = 0;

    // An output's mute and volume by its name. True once the request went
    // out; the change arrives with the server's own notice. False when the
    // server is out of reach or has no such sink.
    virtual bool setSinkMute(const QString& name, bool mute)
    {
        Q_UNUSED(name);
        Q_UNUSED(mute);
        return false;
    }
    // `volume` holds one value per channel of the sink.
    virtual bool setSinkVolume(const QString& name, const QList<quint32>& volume)
    {
        Q_UNUSED(name);
        Q_UNUSED(volume);
        return false;
    }

    // Opens a recording stream from any thread; a server out of reach refuses it.
    virtual RecordOpen record(const RecordRequest& request, RecordHooks hooks)
    {
        Q_UNUSED(request);
        Q_UNUSED(hooks);
        return {.outcome = RecordOpen::Outcome::refused,
                .detail = QStringLiteral("no sound server")};
    }
    // Runs `job` on the server's own thread, after every job handed over
    // before it, so that starts and stops of a stream keep the order asked.
    virtual void post(std::function<void()> job) { job(); }
    // Waits at most `seconds` for the server to be reachable; whether it is.
    virtual bool waitReachable(double seconds)
    {
        Q_UNUSED(seconds);
        return reachable();
    }

    // The default source when it is an input; a monitor counts as none.
    std::optional<quint32> defaultInput() const
    {
        const QString name = server().defaultSource;
        if (name.isEmpty())
            return std::nullopt;
        for (const AudioSource& s : sources())
            if (s.name == name)
                return s.monitor ? std::nullopt : std::optional(s.index);
        return std::nullopt;
    }

    // A device built into the computer, by the properties of a sink or source.
    static bool builtIn(const AudioProps& props)
    {
        return props.value(QStringLiteral("device.form_factor")) == QLatin1String("internal");
    }

signals:
    void changed(const AudioEvent& event);
    void reachableChanged();

protected:
    explicit AudioSystem(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
