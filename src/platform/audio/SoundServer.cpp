#include "platform/audio/SoundServer.h"

#include "base/Identity.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace {

// A lost server is looked for again soon; one that stays away, ever less
// often: each look reads the client's configuration and tries its sockets.
constexpr pa_usec_t kRetry = 2 * PA_USEC_PER_SEC;
constexpr pa_usec_t kRetryMost = 30 * PA_USEC_PER_SEC;
constexpr std::chrono::milliseconds kSetWait{250};

AudioProps propsOf(const pa_proplist* list)
{
    AudioProps props;
    if (!list)
        return props;
    void* state = nullptr;
    while (const char* key = pa_proplist_iterate(list, &state)) {
        if (const char* value = pa_proplist_gets(list, key))
            props.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
    return props;
}

QList<quint32> volumeOf(const pa_cvolume& volume)
{
    QList<quint32> channels;
    if (!pa_cvolume_valid(&volume))
        return channels;
    for (int i = 0; i < volume.channels; ++i)
        channels.append(volume.values[i]);
    return channels;
}

QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

AudioSink sinkOf(const pa_sink_info& i)
{
    const pa_sink_port_info* port = i.active_port;
    const QString portName = port ? text(port->name) : QString();
    return {.index = i.index,
            .name = text(i.name),
            .description = text(i.description),
            .mute = i.mute != 0,
            .volume = volumeOf(i.volume),
            .props = propsOf(i.proplist),
            .activePort = portName,
            .headphonePort =
                port && (port->type == PA_DEVICE_PORT_TYPE_HEADPHONES ||
                         portName.contains(QLatin1String("headphones"), Qt::CaseInsensitive)),
            .monitorSource = i.monitor_source != PA_INVALID_INDEX
                                 ? std::optional<quint32>(i.monitor_source)
                                 : std::nullopt};
}

AudioSource sourceOf(const pa_source_info& i)
{
    return {.index = i.index,
            .name = text(i.name),
            .description = text(i.description),
            .rate = i.sample_spec.rate,
            .channels = i.sample_spec.channels,
            .running = i.state == PA_SOURCE_RUNNING,
            .monitor = i.monitor_of_sink != PA_INVALID_INDEX,
            .mute = i.mute != 0,
            .volume = volumeOf(i.volume),
            .props = propsOf(i.proplist)};
}

SourceOutput outputOf(const pa_source_output_info& i)
{
    return {.index = i.index,
            .source = i.source,
            .client = i.client == PA_INVALID_INDEX ? SourceOutput::noClient : i.client,
            .corked = i.corked != 0,
            .props = propsOf(i.proplist)};
}

AudioClient clientOf(const pa_client_info& i)
{
    return {.index = i.index, .props = propsOf(i.proplist)};
}

qint32 pidOf(const AudioProps& props)
{
    bool ok = false;
    const qint32 pid = props.value(QStringLiteral(PA_PROP_APPLICATION_PROCESS_ID)).toInt(&ok);
    return ok && pid > 0 ? pid : 0;
}

// One playing stream (a sink input), kept only to count who plays.
struct Playing
{
    quint32 index = 0;
    quint32 client = PA_INVALID_INDEX;
    qint32 pid = 0; // its own; 0 when the stream does not say
};

Playing playingOf(const pa_sink_input_info& i)
{
    return {.index = i.index, .client = i.client, .pid = pidOf(propsOf(i.proplist))};
}

class PulseAudioSystem;

// The threaded loop, kept until the adapter and every stream it made are
// gone, so that a stream that outlives the adapter still finds its lock.
struct Loop
{
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    ~Loop() { pa_threaded_mainloop_free(loop); }
};

// Holds the loop's lock, except on the loop's own thread, which holds it already.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop* loop)
        : m_loop(pa_threaded_mainloop_in_thread(loop) ? nullptr : loop)
    {
        if (m_loop)
            pa_threaded_mainloop_lock(m_loop);
    }
    ~LoopLock()
    {
        if (m_loop)
            pa_threaded_mainloop_unlock(m_loop);
    }
    Q_DISABLE_COPY(LoopLock)

private:
    pa_threaded_mainloop* m_loop;
};

QString describe(const RecordFormat& f)
{
    return QString::asprintf("%s %dch %uHz",
                             f.sample == SampleType::float32 ? "float32le" : "s16le", f.channels,
                             f.rate);
}

QString serverError(pa_context* context)
{
    return QString::fromUtf8(pa_strerror(context ? pa_context_errno(context) : PA_ERR_UNKNOWN));
}

class PulseRecordStream;
using StreamSet = std::set<PulseRecordStream*>;

// A recording stream on the adapter's context. The loop's lock guards it;
// its hooks run on the loop's thread and must not destroy it there.
class PulseRecordStream final : public RecordStream
{
public:
    PulseRecordStream(std::shared_ptr<Loop> loop, StreamSet* live, pa_stream* stream,
                      RecordHooks hooks, const RecordFormat& format)
        : m_loop(std::move(loop))
        , m_live(live)
        , m_stream(stream)
        , m_hooks(std::move(hooks))
        , m_format(format)
        , m_frameBytes(format.channels * (format.sample == SampleType::float32 ? 4 : 2))
    {
        m_live->insert(this);
        pa_stream_set_state_callback(m_stream, stateChanged, this);
        pa_stream_set_read_callback(m_stream, readable, this);
    }
    ~PulseRecordStream() override
    {
        const LoopLock lock(m_loop->loop);
        close();
    }
    Q_DISABLE_COPY(PulseRecordStream)

    RecordFormat format() const override { return m_format; }
    pa_stream* stream() const { return m_stream; }

    // The loop's lock held: ends the stream without a word to its hooks.
    void close()
    {
        if (!m_stream)
            return;
        m_live->erase(this);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }

private:
    static void stateChanged(pa_stream* s, void* data)
    {
        auto* self = static_cast<PulseRecordStream*>(data);
        switch (pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            if (self->m_ready || self->m_over)
                return;
            self->m_ready = true;
            if (self->m_hooks.state)
                self->m_hooks.state(RecordState::ready, {});
            return;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            if (self->m_over)
                return;
            self->m_over = true;
            if (self->m_hooks.state)
                self->m_hooks.state(self->m_ready ? RecordState::ended : RecordState::failed,
                                    serverError(pa_stream_get_context(s)));
            return;
        default:
            return;
        }
    }

    static void readable(pa_stream* s, size_t, void* data)
    {
        auto* self = static_cast<PulseRecordStream*>(data);
        while (pa_stream_readable_size(s) > 0) {
            const void* bytes = nullptr;
            size_t n = 0;
            if (pa_stream_peek(s, &bytes, &n) < 0 || n == 0)
                return;
            // a hole in the stream (no bytes) is skipped
            if (bytes && self->m_hooks.frames)
                self->m_hooks.frames(bytes, n / std::size_t(self->m_frameBytes));
            pa_stream_drop(s);
        }
    }

    std::shared_ptr<Loop> m_loop;
    StreamSet* m_live; // the adapter's streams; untouched once closed
    pa_stream* m_stream;
    RecordHooks m_hooks;
    RecordFormat m_format;
    int m_frameBytes;
    bool m_ready = false;
    bool m_over = false; // failed or ended: said once
};

// One context and the way its callbacks find the adapter. It is freed only
// after its context, whose callbacks may still run while it goes.
struct Connection
{
    PulseAudioSystem* self = nullptr;
    pa_context* context = nullptr;
    int lists = 0; // lists of the first read still to come
};

// A set that the GUI thread waits for; it lives on the waiting caller's stack
// until the answer came or the operation was cancelled.
struct SetWait
{
    PulseAudioSystem* self = nullptr;
    Connection* connection = nullptr;
    quint32 index = 0;
    std::optional<bool> mute;             // the mute that was set
    std::optional<QList<quint32>> volume; // or the volume
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool ok = false;
};

class PulseAudioSystem final : public AudioSystem
{
public:
    explicit PulseAudioSystem(QObject* parent)
        : AudioSystem(parent)
        , m_core(std::make_shared<Loop>())
        , m_loop(m_core->loop)
    {
        pa_threaded_mainloop_set_name(m_loop, "sound server");
        pa_threaded_mainloop_start(m_loop);
        pa_threaded_mainloop_lock(m_loop);
        m_jobsEvent = api()->defer_new(api(), runJobs, this);
        api()->defer_enable(m_jobsEvent, 0);
        connectNow();
        pa_threaded_mainloop_unlock(m_loop);
    }

    ~PulseAudioSystem() override
    {
        pa_threaded_mainloop_lock(m_loop);
        m_closing = true;
        if (m_retry)
            api()->time_free(m_retry);
        m_retry = nullptr;
        api()->defer_free(m_jobsEvent);
        // streams kept by others end here; their handles stay harmless
        for (PulseRecordStream* stream : StreamSet(m_streams))
            stream->close();
        retire(m_connection);
        m_connection = nullptr;
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
    }

    bool reachable() const override { return m_reachable; }

    QList<AudioSink> sinks() const override { return valuesOf(m_sinks); }
    QList<AudioSource> sources() const override { return valuesOf(m_sources); }
    QList<SourceOutput> sourceOutputs() const override { return valuesOf(m_outputs); }
    QList<AudioClient> clients() const override { return valuesOf(m_clients); }
    AudioServerInfo server() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_server;
    }

    QList<qint32> playingProcesses() const
    {
        const std::lock_guard lock(m_mutex);
        QList<qint32> pids;
        for (const auto& [index, p] : m_playing) {
            qint32 pid = p.pid;
            if (const auto c = m_clients.find(p.client); pid == 0 && c != m_clients.end())
                pid = pidOf(c->second.props);
            if (pid > 0 && !pids.contains(pid))
                pids.append(pid);
        }
        return pids;
    }

    bool setSourceMute(quint32 index, bool mute, Wait wait) override
    {
        SetWait w{.self = this, .index = index, .mute = mute};
        pa_threaded_mainloop_lock(m_loop);
        std::optional<bool> before;
        if (m_reachable && m_connection)
            before = cached(index, [](const AudioSource& s) { return s.mute; });
        pa_operation* op = nullptr;
        if (before)
            op = pa_context_set_source_mute_by_index(m_connection->context, index, mute,
                                                     wait == Wait::answer ? setDone : nullptr, &w);
        w.connection = m_connection;
        pa_threaded_mainloop_unlock(m_loop);
        return finish(op, w, wait, [this, index, was = before.value_or(false)] {
            release(pa_context_set_source_mute_by_index(m_connection->context, index, was, nullptr,
                                                        nullptr));
        });
    }

    bool setSourceVolume(quint32 index, const QList<quint32>& volume, Wait wait) override
    {
        SetWait w{.self = this, .index = index, .volume = volume};
        pa_threaded_mainloop_lock(m_loop);
        std::optional<QList<quint32>> before;
        if (m_reachable && m_connection)
            before = cached(index, [](const AudioSource& s) { return s.volume; });
        pa_operation* op = nullptr;
        if (before && before->size() == volume.size() && !volume.isEmpty()) {
            const pa_cvolume v = cvolume(volume);
            op = pa_context_set_source_volume_by_index(
                m_connection->context, index, &v, wait == Wait::answer ? setDone : nullptr, &w);
        }
        w.connection = m_connection;
        pa_threaded_mainloop_unlock(m_loop);
        return finish(op, w, wait, [this, index, was = before.value_or(QList<quint32>())] {
            const pa_cvolume v = cvolume(was);
            release(pa_context_set_source_volume_by_index(m_connection->context, index, &v, nullptr,
                                                          nullptr));
        });
    }

    bool setSinkMute(const QString& name, bool mute) override
    {
        const QByteArray n = name.toUtf8();
        pa_threaded_mainloop_lock(m_loop);
        pa_operation* op = nullptr;
        if (m_reachable && m_connection && hasSink(name))
            op = pa_context_set_sink_mute_by_name(m_connection->context, n.constData(), mute,
                                                  nullptr, nullptr);
        const bool sent = op != nullptr;
        release(op);
        pa_threaded_mainloop_unlock(m_loop);
        return sent;
    }

    bool setSinkVolume(const QString& name, const QList<quint32>& volume) override
    {
        const QByteArray n = name.toUtf8();
        pa_threaded_mainloop_lock(m_loop);
        pa_operation* op = nullptr;
        if (m_reachable && m_connection && !volume.isEmpty() && hasSink(name)) {
            const pa_cvolume v = cvolume(volume);
            op = pa_context_set_sink_volume_by_name(m_connection->context, n.constData(), &v,
                                                    nullptr, nullptr);
        }
        const bool sent = op != nullptr;
        release(op);
        pa_threaded_mainloop_unlock(m_loop);
        return sent;
    }

    RecordOpen record(const RecordRequest& request, RecordHooks hooks) override
    {
        using O = RecordOpen::Outcome;
        const LoopLock lock(m_loop);
        if (!m_reachable || !m_connection || !m_connection->context)
            return {.outcome = O::refused,
                    .detail = QString::fromUtf8(pa_strerror(PA_ERR_CONNECTIONREFUSED))};
        pa_context* context = m_connection->context;
        const std::optional<AudioSource> source = sourceFor(request.source);
        if (!source)
            return {.outcome = O::noSource};
        const RecordFormat format{.sample = request.sample,
                                  .rate = request.rate ? request.rate : source->rate,
                                  .channels =
                                      request.channels ? request.channels : source->channels};
        if (format.rate == 0 || format.channels <= 0 || format.channels > int(PA_CHANNELS_MAX))
            return {.outcome = O::noFormat, .detail = describe(format), .format = format};
        const pa_sample_spec spec{format.sample == SampleType::float32 ? PA_SAMPLE_FLOAT32LE
                                                                       : PA_SAMPLE_S16LE,
                                  format.rate, quint8(format.channels)};
        pa_channel_map map;
        if (!pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT))
            pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
        const QByteArray name =
            (request.name.isEmpty() ? QStringLiteral("record") : request.name).toUtf8();
        pa_stream* s = pa_stream_new(context, name.constData(), &spec, &map);
        if (!s)
            return {.outcome = O::refused, .detail = serverError(context), .format = format};
        auto stream =
            std::make_unique<PulseRecordStream>(m_core, &m_streams, s, std::move(hooks), format);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(-1);
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(request.fragmentFrames * pa_frame_size(&spec));
        // the server's default follows the user's choice; a chosen source is named
        QByteArray device;
        if (request.source)
            device =
                source->name.isEmpty() ? QByteArray::number(source->index) : source->name.toUtf8();
        if (pa_stream_connect_record(s, device.isEmpty() ? nullptr : device.constData(), &attr,
                                     PA_STREAM_ADJUST_LATENCY) < 0)
            return {.outcome = O::refused, .detail = serverError(context), .format = format};
        return {.outcome = O::connecting, .format = format, .stream = std::move(stream)};
    }

    void post(std::function<void()> job) override
    {
        {
            const std::lock_guard hold(m_jobsMutex);
            m_jobs.push_back(std::move(job));
        }
        const LoopLock lock(m_loop);
        if (m_jobsEvent)
            api()->defer_enable(m_jobsEvent, 1);
    }

    bool waitReachable(double seconds) override
    {
        std::unique_lock lock(m_reachMutex);
        return m_reachWait.wait_for(lock, std::chrono::duration<double>(seconds),
                                    [this] { return m_reachable.load(); });
    }

    // ---- the mainloop thread, its lock held ----

    void listed(Connection* c)
    {
        if (--c->lists != 0)
            return;
        {
            const std::lock_guard lock(m_reachMutex);
            m_reachable = true;
        }
        m_reachWait.notify_all();
        toGui([this] { emit reachableChanged(); });
    }

    bool current(const Connection* c) const { return c && c == m_connection; }

    bool store(const pa_sink_info& i) { return put(m_sinks, sinkOf(i)); }
    bool store(const pa_source_info& i) { return put(m_sources, sourceOf(i)); }
    bool store(const pa_source_output_info& i) { return put(m_outputs, outputOf(i)); }
    bool store(const pa_client_info& i) { return put(m_clients, clientOf(i)); }
    bool store(const pa_sink_input_info& i) { return put(m_playing, playingOf(i)); }
    void store(const pa_server_info& i)
    {
        const std::lock_guard lock(m_mutex);
        m_server = {.defaultSource = text(i.default_source_name),
                    .defaultSink = text(i.default_sink_name)};
    }

    void notify(const AudioEvent& e)
    {
        toGui([this, e] { emit changed(e); });
    }

    // The server confirmed a set: the state takes it in now, so that a read
    // right after the set sees it before the server's own notice arrives.
    void confirmed(const SetWait& w)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_sources.find(w.index);
        if (it == m_sources.end())
            return;
        if (w.mute)
            it->second.mute = *w.mute;
        if (w.volume)
            it->second.volume = *w.volume;
    }

private:
    template <typename T> QList<T> valuesOf(const std::map<quint32, T>& map) const
    {
        const std::lock_guard lock(m_mutex);
        QList<T> list;
        list.reserve(qsizetype(map.size()));
        for (const auto& [index, value] : map)
            list.append(value);
        return list;
    }

    template <typename T> bool put(std::map<quint32, T>& map, T value)
    {
        const std::lock_guard lock(m_mutex);
        const auto [it, added] = map.insert_or_assign(value.index, std::move(value));
        return added;
    }

    template <typename F>
    auto cached(quint32 index, F field) const -> std::optional<decltype(field(AudioSource()))>
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_sources.find(index);
        if (it == m_sources.end())
            return std::nullopt;
        return field(it->second);
    }

    bool hasSink(const QString& name) const
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [index, sink] : m_sinks)
            if (sink.name == name)
                return true;
        return false;
    }

    static pa_cvolume cvolume(const QList<quint32>& volume)
    {
        pa_cvolume v;
        pa_cvolume_init(&v);
        v.channels = quint8(std::min<qsizetype>(volume.size(), PA_CHANNELS_MAX));
        for (int i = 0; i < v.channels; ++i)
            v.values[i] = volume[i];
        return v;
    }

    static void release(pa_operation* op)
    {
        if (op)
            pa_operation_unref(op);
    }

    // GUI thread: waits for the answer at most kSetWait. A server that does
    // not answer gets the set undone behind it: it still runs the request
    // when it comes back, and the caller was told that nothing changed.
    template <typename Undo> bool finish(pa_operation* op, SetWait& w, Wait wait, Undo undo)
    {
        if (!op)
            return false;
        if (wait == Wait::none) {
            pa_threaded_mainloop_lock(m_loop);
            pa_operation_unref(op);
            pa_threaded_mainloop_unlock(m_loop);
            return true;
        }
        {
            std::unique_lock lock(w.mutex);
            w.answered.wait_for(lock, kSetWait, [&w] { return w.done; });
        }
        pa_threaded_mainloop_lock(m_loop);
        bool done = false;
        bool ok = false;
        {
            const std::lock_guard lock(w.mutex);
            done = w.done;
            ok = w.ok;
        }
        if (!done) {
            pa_operation_cancel(op);
            if (current(w.connection) && m_reachable)
                undo();
        }
        pa_operation_unref(op);
        pa_threaded_mainloop_unlock(m_loop);
        return done && ok;
    }

    static void setDone(pa_context*, int success, void* data)
    {
        auto* w = static_cast<SetWait*>(data);
        if (success)
            w->self->confirmed(*w);
        const std::lock_guard lock(w->mutex);
        w->done = true;
        w->ok = success != 0;
        w->answered.notify_all();
    }

    pa_mainloop_api* api() const { return pa_threaded_mainloop_get_api(m_loop); }

    template <typename F> void toGui(F f)
    {
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
    }

    // The jobs handed to post(), in their order.
    static void runJobs(pa_mainloop_api* api, pa_defer_event* e, void* data)
    {
        auto* self = static_cast<PulseAudioSystem*>(data);
        api->defer_enable(e, 0);
        std::deque<std::function<void()>> jobs;
        {
            const std::lock_guard hold(self->m_jobsMutex);
            jobs.swap(self->m_jobs);
        }
        for (const std::function<void()>& job : jobs)
            job();
    }

    std::optional<AudioSource> sourceFor(const std::optional<quint32>& index) const
    {
        const std::lock_guard lock(m_mutex);
        if (index) {
            const auto it = m_sources.find(*index);
            return it == m_sources.end() ? std::nullopt : std::optional(it->second);
        }
        if (m_server.defaultSource.isEmpty())
            return std::nullopt;
        for (const auto& [i, s] : m_sources)
            if (s.name == m_server.defaultSource)
                return s;
        return std::nullopt;
    }

    void connectNow()
    {
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, Identity::appName);
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, Identity::bundleId);
        auto* c = new Connection{.self = this};
        c->context = pa_context_new_with_proplist(api(), Identity::appName, props);
        pa_proplist_free(props);
        m_connection = c;
        if (!c->context) {
            retryLater();
            return;
        }
        pa_context_set_state_callback(c->context, stateChanged, c);
        // never start a server: a server named by PULSE_SERVER or none at all
        if (pa_context_connect(c->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            lost(c);
    }

    static void stateChanged(pa_context* context, void* data)
    {
        auto* c = static_cast<Connection*>(data);
        PulseAudioSystem* self = c->self;
        if (!self->current(c))
            return;
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->m_retryAfter = kRetry;
            self->readAll(c);
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->lost(c);
            break;
        default:
            break;
        }
    }

    void readAll(Connection* c)
    {
        pa_context_set_subscribe_callback(c->context, subscribed, c);
        constexpr auto mask = pa_subscription_mask_t(
            PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
            PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT | PA_SUBSCRIPTION_MASK_SINK_INPUT |
            PA_SUBSCRIPTION_MASK_CLIENT | PA_SUBSCRIPTION_MASK_SERVER);
        release(pa_context_subscribe(c->context, mask, nullptr, nullptr));
        c->lists = 6;
        release(pa_context_get_sink_info_list(c->context, listItem<pa_sink_info>, c));
        release(pa_context_get_source_info_list(c->context, listItem<pa_source_info>, c));
        release(
            pa_context_get_source_output_info_list(c->context, listItem<pa_source_output_info>, c));
        release(pa_context_get_client_info_list(c->context, listItem<pa_client_info>, c));
        release(pa_context_get_sink_input_info_list(c->context, listItem<pa_sink_input_info>, c));
        release(pa_context_get_server_info(c->context, serverListed, c));
    }

    template <typename Info>
    static void listItem(pa_context*, const Info* info, int eol, void* data)
    {
        auto* c = static_cast<Connection*>(data);
        if (!c->self->current(c))
            return;
        if (eol) {
            c->self->listed(c);
            return;
        }
        c->self->store(*info);
    }

    static void serverListed(pa_context*, const pa_server_info* info, void* data)
    {
        auto* c = static_cast<Connection*>(data);
        if (!c->self->current(c))
            return;
        if (info)
            c->self->store(*info);
        c->self->listed(c);
    }

    static void serverRead(pa_context*, const pa_server_info* info, void* data)
    {
        auto* c = static_cast<Connection*>(data);
        if (!info || !c->self->current(c))
            return;
        c->self->store(*info);
        c->self->notify({.facility = AudioEvent::Facility::server});
    }

    template <typename Info, AudioEvent::Facility facility>
    static void readOne(pa_context*, const Info* info, int eol, void* data)
    {
        auto* c = static_cast<Connection*>(data);
        if (eol || !info || !c->self->current(c))
            return;
        const bool added = c->self->store(*info);
        c->self->notify({.facility = facility,
                         .type = added ? AudioEvent::Type::added : AudioEvent::Type::changed,
                         .index = info->index});
    }

    // Playing streams are only counted: they send no change notice.
    static void readPlaying(pa_context*, const pa_sink_input_info* info, int eol, void* data)
    {
        auto* c = static_cast<Connection*>(data);
        if (eol || !info || !c->self->current(c))
            return;
        c->self->store(*info);
    }

    static void subscribed(pa_context* context, pa_subscription_event_type_t t, uint32_t index,
                           void* data)
    {
        auto* c = static_cast<Connection*>(data);
        PulseAudioSystem* self = c->self;
        if (!self->current(c))
            return;
        const int facility = t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const bool removed = (t & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
        using F = AudioEvent::Facility;
        switch (facility) {
        case PA_SUBSCRIPTION_EVENT_SINK:
            if (removed)
                return self->forget(self->m_sinks, F::sink, index);
            return release(pa_context_get_sink_info_by_index(context, index,
                                                             readOne<pa_sink_info, F::sink>, c));
        case PA_SUBSCRIPTION_EVENT_SOURCE:
            if (removed)
                return self->forget(self->m_sources, F::source, index);
            return release(pa_context_get_source_info_by_index(
                context, index, readOne<pa_source_info, F::source>, c));
        case PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT:
            if (removed)
                return self->forget(self->m_outputs, F::sourceOutput, index);
            return release(pa_context_get_source_output_info(
                context, index, readOne<pa_source_output_info, F::sourceOutput>, c));
        case PA_SUBSCRIPTION_EVENT_CLIENT:
            if (removed)
                return self->forget(self->m_clients, F::client, index);
            return release(
                pa_context_get_client_info(context, index, readOne<pa_client_info, F::client>, c));
        case PA_SUBSCRIPTION_EVENT_SINK_INPUT:
            if (removed) {
                const std::lock_guard lock(self->m_mutex);
                self->m_playing.erase(index);
                return;
            }
            return release(pa_context_get_sink_input_info(context, index, readPlaying, c));
        case PA_SUBSCRIPTION_EVENT_SERVER:
            return release(pa_context_get_server_info(context, serverRead, c));
        default:
            return;
        }
    }

    template <typename T>
    void forget(std::map<quint32, T>& map, AudioEvent::Facility facility, quint32 index)
    {
        {
            const std::lock_guard lock(m_mutex);
            map.erase(index);
        }
        notify({.facility = facility, .type = AudioEvent::Type::removed, .index = index});
    }

    // The connection failed or ended: nothing is known any more, and a new
    // context is made 2 s later, whether a server was named or not.
    void lost(Connection* c)
    {
        if (!current(c) || m_closing)
            return;
        const bool was = m_reachable.exchange(false);
        {
            const std::lock_guard lock(m_mutex);
            m_sinks.clear();
            m_sources.clear();
            m_outputs.clear();
            m_clients.clear();
            m_playing.clear();
            m_server = {};
        }
        if (was)
            toGui([this] { emit reachableChanged(); });
        retryLater();
    }

    void retryLater()
    {
        if (m_retry || m_closing)
            return;
        struct timeval tv;
        pa_timeval_add(pa_gettimeofday(&tv), m_retryAfter);
        m_retryAfter = std::min(m_retryAfter * 2, kRetryMost);
        m_retry = api()->time_new(api(), &tv, retryNow, this);
    }

    static void retryNow(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* data)
    {
        auto* self = static_cast<PulseAudioSystem*>(data);
        api->time_free(e);
        self->m_retry = nullptr;
        self->retire(self->m_connection);
        self->m_connection = nullptr;
        self->connectNow();
    }

    static void retire(Connection* c)
    {
        if (!c)
            return;
        if (c->context) {
            pa_context_set_state_callback(c->context, nullptr, nullptr);
            pa_context_set_subscribe_callback(c->context, nullptr, nullptr);
            pa_context_disconnect(c->context);
            pa_context_unref(c->context);
        }
        delete c;
    }

    std::shared_ptr<Loop> m_core;
    pa_threaded_mainloop* m_loop = nullptr;
    // the mainloop thread's, under its lock
    Connection* m_connection = nullptr;
    pa_time_event* m_retry = nullptr;
    pa_usec_t m_retryAfter = kRetry; // the next wait, doubled while no server answers
    pa_defer_event* m_jobsEvent = nullptr;
    StreamSet m_streams; // open record streams
    bool m_closing = false;

    std::mutex m_jobsMutex;
    std::deque<std::function<void()>> m_jobs;

    std::atomic<bool> m_reachable{false};
    std::mutex m_reachMutex;
    std::condition_variable m_reachWait;
    mutable std::mutex m_mutex; // the state below, read by the GUI thread
    std::map<quint32, AudioSink> m_sinks;
    std::map<quint32, AudioSource> m_sources;
    std::map<quint32, SourceOutput> m_outputs;
    std::map<quint32, AudioClient> m_clients;
    std::map<quint32, Playing> m_playing;
    AudioServerInfo m_server;
};

} // namespace

namespace SoundServer {

AudioSystem& shared()
{
    static QPointer<AudioSystem> instance;
    if (!instance)
        instance = new PulseAudioSystem(QCoreApplication::instance());
    return *instance;
}

std::unique_ptr<AudioSystem> connect()
{
    return std::make_unique<PulseAudioSystem>(nullptr);
}

QList<qint32> playingProcesses(const AudioSystem& audio)
{
    const auto* pulse = dynamic_cast<const PulseAudioSystem*>(&audio);
    return pulse && pulse->reachable() ? pulse->playingProcesses() : QList<qint32>();
}

} // namespace SoundServer
