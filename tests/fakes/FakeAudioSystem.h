#pragma once

#include "platform/audio/AudioSystem.h"

#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// A sound server whose state the test writes. Sets change that state and,
// as a real server would, send their change notice later: flush() delivers
// the notices of the sets made so far.
//
// Record streams run as the real ones do: posted jobs and every hook run in
// order on a thread of the fake's own. A stream answers ready, fails or
// stays silent as `answer` says when it opens; play() hands frames to every
// ready stream. hold() keeps the jobs waiting until release().
class FakeAudioSystem final : public AudioSystem
{
public:
    enum class Answer { ready, fail, silent };
    // One stream as the server sees it.
    struct Stream
    {
        int id = 0;
        RecordRequest request;
        RecordFormat format;
        bool ready = false;
    };

    struct Set
    {
        quint32 index = 0;
        std::optional<bool> mute;
        std::optional<QList<quint32>> volume;
        Wait wait = Wait::answer;
    };

    bool up = true;
    AudioServerInfo info;
    QList<AudioSink> sinkList;
    QList<AudioSource> sourceList; // in index order
    QList<SourceOutput> outputList;
    QSet<quint32> refuseMute;   // sources whose mute cannot be set
    QSet<quint32> refuseVolume; // sources whose volume cannot be set
    std::vector<Set> sets;      // every set asked for
    int outputReads = 0;        // calls of sourceOutputs()

    bool reachable() const override { return up; }
    QList<AudioSink> sinks() const override { return up ? sinkList : QList<AudioSink>(); }
    QList<AudioSource> sources() const override { return up ? sourceList : QList<AudioSource>(); }
    QList<SourceOutput> sourceOutputs() const override
    {
        ++const_cast<FakeAudioSystem*>(this)->outputReads;
        return up ? outputList : QList<SourceOutput>();
    }
    QList<AudioClient> clients() const override { return {}; }
    AudioServerInfo server() const override { return up ? info : AudioServerInfo(); }

    bool setSourceMute(quint32 index, bool mute, Wait wait) override
    {
        sets.push_back({.index = index, .mute = mute, .wait = wait});
        AudioSource* s = find(index);
        if (!up || !s || refuseMute.contains(index))
            return false;
        s->mute = mute;
        m_echoes.push_back(index);
        return true;
    }
    bool setSourceVolume(quint32 index, const QList<quint32>& volume, Wait wait) override
    {
        sets.push_back({.index = index, .volume = volume, .wait = wait});
        AudioSource* s = find(index);
        if (!up || !s || refuseVolume.contains(index) || volume.size() != s->volume.size())
            return false;
        s->volume = volume;
        m_echoes.push_back(index);
        return true;
    }

    ~FakeAudioSystem() override
    {
        {
            const std::lock_guard lock(m_loop->mutex);
            m_loop->closing = true;
            m_loop->held = false;
        }
        m_loop->wake.notify_all();
        m_thread.join();
    }

    RecordOpen record(const RecordRequest& request, RecordHooks hooks) override
    {
        using O = RecordOpen::Outcome;
        Answer answer = Answer::ready;
        QString error;
        {
            const std::lock_guard lock(m_streams->mutex);
            m_streams->asked.push_back(request);
            if (!refusal.isEmpty())
                return {.outcome = O::refused, .detail = refusal};
            answer = this->answer;
            error = failure;
        }
        std::optional<AudioSource> source;
        const QString wanted = info.defaultSource;
        for (const AudioSource& s : sources())
            if (request.source ? s.index == *request.source : s.name == wanted)
                source = s;
        if (!source)
            return {.outcome = O::noSource};
        const RecordFormat format{.sample = request.sample,
                                  .rate = request.rate ? request.rate : source->rate,
                                  .channels =
                                      request.channels ? request.channels : source->channels};
        if (format.rate == 0 || format.channels <= 0)
            return {
                .outcome = O::noFormat, .detail = QStringLiteral("no format"), .format = format};
        auto stream = std::make_unique<Handle>(m_streams, format);
        {
            const std::lock_guard lock(m_streams->mutex);
            m_streams->open[stream->id] = {{stream->id, request, format, false}, std::move(hooks)};
        }
        const int id = stream->id;
        if (answer == Answer::ready)
            post([this, id] { say(id, RecordState::ready, {}); });
        else if (answer == Answer::fail)
            post([this, id, error] { say(id, RecordState::failed, error); });
        return {.outcome = O::connecting, .format = format, .stream = std::move(stream)};
    }

    void post(std::function<void()> job) override
    {
        {
            const std::lock_guard lock(m_loop->mutex);
            m_loop->jobs.push_back(std::move(job));
        }
        m_loop->wake.notify_all();
    }

    bool waitReachable(double) override { return up; }

    // ---- the test's side ----

    // How new streams answer, and a refusal text that refuses them all.
    Answer answer = Answer::ready;
    QString failure = QStringLiteral("Timeout");
    QString refusal;

    // Jobs wait until release(); the loop then runs them in order.
    void hold()
    {
        const std::lock_guard lock(m_loop->mutex);
        m_loop->held = true;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_loop->mutex);
            m_loop->held = false;
        }
        m_loop->wake.notify_all();
    }
    // Waits until every job posted so far, and the jobs they posted, ran.
    void settle()
    {
        std::unique_lock lock(m_loop->mutex);
        m_loop->idle.wait(lock, [this] { return m_loop->jobs.empty() && !m_loop->busy; });
    }
    // The streams open now, by id.
    std::vector<Stream> streams() const
    {
        const std::lock_guard lock(m_streams->mutex);
        std::vector<Stream> out;
        for (const auto& [id, entry] : m_streams->open)
            out.push_back(entry.stream);
        return out;
    }
    // Every record request made, in order.
    std::vector<RecordRequest> asked() const
    {
        const std::lock_guard lock(m_streams->mutex);
        return m_streams->asked;
    }
    // Hands interleaved frames to every ready stream, on the loop.
    void play(std::vector<float> interleaved)
    {
        post([this, interleaved = std::move(interleaved)] {
            const std::lock_guard calling(m_streams->calls);
            std::vector<std::pair<RecordHooks, int>> ready;
            {
                const std::lock_guard lock(m_streams->mutex);
                for (const auto& [id, entry] : m_streams->open)
                    if (entry.stream.ready && entry.hooks.frames)
                        ready.emplace_back(entry.hooks, entry.stream.format.channels);
            }
            for (const auto& [hooks, channels] : ready)
                hooks.frames(interleaved.data(), interleaved.size() / std::size_t(channels));
        });
    }
    // A ready stream stops on the server's side.
    void end(int id)
    {
        post([this, id] { say(id, RecordState::ended, QStringLiteral("Entity killed")); });
    }
    AudioSink& addSink(quint32 index, const QString& name, quint32 monitor)
    {
        sinkList.append(
            {.index = index, .name = name, .description = name, .monitorSource = monitor});
        return sinkList.last();
    }

    AudioSource& addSource(quint32 index, const QString& name, const QString& description = {})
    {
        AudioSource s{.index = index,
                      .name = name,
                      .description = description.isEmpty() ? name : description,
                      .rate = 48000,
                      .channels = 2,
                      .volume = {volumeNorm, volumeNorm}};
        sourceList.append(s);
        std::sort(sourceList.begin(), sourceList.end(),
                  [](const AudioSource& a, const AudioSource& b) { return a.index < b.index; });
        return *find(index);
    }
    AudioSource* find(quint32 index)
    {
        for (AudioSource& s : sourceList)
            if (s.index == index)
                return &s;
        return nullptr;
    }
    // A recording stream of a process (pid 0: none stated).
    SourceOutput& addOutput(quint32 index, quint32 source, qint32 pid, const QString& appName,
                            bool corked = false)
    {
        SourceOutput o{.index = index, .source = source, .corked = corked};
        if (pid)
            o.props.insert(QStringLiteral("application.process.id"), QString::number(pid));
        if (!appName.isEmpty())
            o.props.insert(QStringLiteral("application.name"), appName);
        outputList.append(o);
        return outputList.last();
    }
    void removeOutput(quint32 index)
    {
        outputList.removeIf([index](const SourceOutput& o) { return o.index == index; });
    }
    SourceOutput* output(quint32 index)
    {
        for (SourceOutput& o : outputList)
            if (o.index == index)
                return &o;
        return nullptr;
    }

    void push(AudioEvent::Facility facility, AudioEvent::Type type, quint32 index = 0)
    {
        emit changed({.facility = facility, .type = type, .index = index});
    }
    void setUp(bool reachable)
    {
        up = reachable;
        emit reachableChanged();
    }
    // The change notices of the sets made so far.
    void flush()
    {
        const std::vector<quint32> echoes = std::exchange(m_echoes, {});
        for (const quint32 index : echoes)
            push(AudioEvent::Facility::source, AudioEvent::Type::changed, index);
    }

private:
    struct Entry
    {
        Stream stream;
        RecordHooks hooks;
    };
    struct Streams
    {
        mutable std::mutex mutex;
        std::recursive_mutex calls; // held while a hook runs; a handle waits for it
        std::map<int, Entry> open;
        std::vector<RecordRequest> asked;
        int next = 0;
    };
    class Handle final : public RecordStream
    {
    public:
        Handle(std::shared_ptr<Streams> streams, const RecordFormat& format)
            : m_streams(std::move(streams))
            , m_format(format)
        {
            const std::lock_guard lock(m_streams->mutex);
            id = ++m_streams->next;
        }
        ~Handle() override
        {
            const std::lock_guard calling(m_streams->calls);
            const std::lock_guard lock(m_streams->mutex);
            m_streams->open.erase(id);
        }
        RecordFormat format() const override { return m_format; }
        int id = 0;

    private:
        std::shared_ptr<Streams> m_streams;
        RecordFormat m_format;
    };
    struct Loop
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::deque<std::function<void()>> jobs;
        bool held = false;
        bool busy = false;
        bool closing = false;
    };

    void say(int id, RecordState state, const QString& error)
    {
        const std::lock_guard calling(m_streams->calls);
        RecordHooks hooks;
        {
            const std::lock_guard lock(m_streams->mutex);
            const auto it = m_streams->open.find(id);
            if (it == m_streams->open.end())
                return;
            if (state == RecordState::ready)
                it->second.stream.ready = true;
            hooks = it->second.hooks;
        }
        if (hooks.state)
            hooks.state(state, error);
    }

    void run()
    {
        std::unique_lock lock(m_loop->mutex);
        for (;;) {
            m_loop->wake.wait(lock, [this] {
                return m_loop->closing || (!m_loop->held && !m_loop->jobs.empty());
            });
            if (m_loop->closing)
                return;
            std::function<void()> job = std::move(m_loop->jobs.front());
            m_loop->jobs.pop_front();
            m_loop->busy = true;
            lock.unlock();
            job();
            lock.lock();
            m_loop->busy = false;
            if (m_loop->jobs.empty())
                m_loop->idle.notify_all();
        }
    }

    std::vector<quint32> m_echoes;
    std::shared_ptr<Streams> m_streams = std::make_shared<Streams>();
    std::shared_ptr<Loop> m_loop = std::make_shared<Loop>();
    std::thread m_thread{[this] { run(); }};
};
