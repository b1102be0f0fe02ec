#include "Desk/audio/AudioFeed.h"

#include "Desk/audio/AudioBits.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

struct AudioFeed::Run
{
    // the server's thread only
    std::unique_ptr<RecordStream> stream;
    RecordFormat format;

    // between the server's thread and the start waiting for it
    std::mutex mutex;
    std::condition_variable settled;
    std::optional<Start> outcome; // the first answer only
    bool abandoned = false;       // the start stopped waiting

    void settle(Start start)
    {
        {
            const std::lock_guard lock(mutex);
            if (outcome)
                return;
            outcome = std::move(start);
        }
        settled.notify_all();
    }
};

struct AudioFeed::State
{
    mutable std::mutex lock; // the sinks and the current run
    std::map<QString, Sink> sinks;
    std::shared_ptr<Run> current; // the stream running or starting
};

namespace {

AudioFeed::Start::Kind kindOf(RecordOpen::Outcome outcome)
{
    using K = AudioFeed::Start::Kind;
    switch (outcome) {
    case RecordOpen::Outcome::connecting:
        return K::started;
    case RecordOpen::Outcome::noSource:
        return K::noSource;
    case RecordOpen::Outcome::refused:
        return K::refused;
    case RecordOpen::Outcome::noFormat:
        return K::noFormat;
    }
    return K::refused;
}

} // namespace

AudioFeed::AudioFeed(AudioSystem& audio, double startWait)
    : m_audio(audio)
    , m_startWait(startWait)
    , m_state(std::make_shared<State>())
{}

AudioFeed::~AudioFeed()
{
    std::shared_ptr<Run> run;
    {
        const std::lock_guard lock(m_state->lock);
        run = std::move(m_state->current);
        m_state->sinks.clear();
    }
    // never inside one of the stream's own hooks
    if (run)
        m_audio.post([run] { run->stream.reset(); });
}

bool AudioFeed::store(const QString& key, Sink sink)
{
    const std::lock_guard lock(m_state->lock);
    m_state->sinks.insert_or_assign(key, std::move(sink));
    return m_state->current != nullptr;
}

bool AudioFeed::running() const
{
    const std::lock_guard lock(m_state->lock);
    return m_state->current != nullptr;
}

bool AudioFeed::has(const QString& key) const
{
    const std::lock_guard lock(m_state->lock);
    return m_state->sinks.count(key) > 0;
}

RecordHooks AudioFeed::hooks(const std::weak_ptr<State>& state, const std::shared_ptr<Run>& run,
                             AudioSystem* audio)
{
    const std::weak_ptr<Run> weakRun = run;
    return {
        .frames =
            [state, weakRun](const void* data, std::size_t frames) {
                const std::shared_ptr<State> s = state.lock();
                const std::shared_ptr<Run> r = weakRun.lock();
                if (!s || !r)
                    return;
                const std::optional<AudioBuffer> mono = AudioBits::mono(
                    static_cast<const float*>(data), frames, r->format.channels, r->format.rate);
                if (!mono)
                    return;
                std::vector<Sink> sinks;
                {
                    const std::lock_guard lock(s->lock);
                    if (s->current != r)
                        return;
                    sinks.reserve(s->sinks.size());
                    for (const auto& [key, sink] : s->sinks)
                        sinks.push_back(sink);
                }
                for (const Sink& sink : sinks)
                    sink(*mono);
            },
        .state =
            [state, weakRun, audio](RecordState now, const QString& error) {
                const std::shared_ptr<Run> r = weakRun.lock();
                if (!r)
                    return;
                if (now == RecordState::ready) {
                    r->settle({.kind = Start::Kind::started, .format = r->format});
                    return;
                }
                r->settle({.kind = Start::Kind::failed, .detail = error});
                if (const std::shared_ptr<State> s = state.lock()) {
                    const std::lock_guard lock(s->lock);
                    if (s->current == r)
                        s->current.reset();
                }
                // a stream is never destroyed inside its own hook
                audio->post([r] { r->stream.reset(); });
            },
    };
}

void AudioFeed::open(const std::shared_ptr<State>& state, const std::shared_ptr<Run>& run,
                     const Request& request, AudioSystem* audio)
{
    const std::optional<RecordRequest> asked = request ? request() : std::nullopt;
    RecordOpen opened = asked ? audio->record(*asked, hooks(state, run, audio))
                              : RecordOpen{.outcome = RecordOpen::Outcome::noSource};
    if (opened.outcome == RecordOpen::Outcome::connecting) {
        run->format = opened.format;
        run->stream = std::move(opened.stream);
        return;
    }
    {
        const std::lock_guard lock(state->lock);
        if (state->current == run)
            state->current.reset();
    }
    run->settle({.kind = kindOf(opened.outcome), .detail = opened.detail, .format = opened.format});
}

AudioFeed::Start AudioFeed::start(Request request)
{
    auto run = std::make_shared<Run>();
    const std::weak_ptr<State> weak = m_state;
    AudioSystem* audio = &m_audio;
    m_audio.post([weak, run, request = std::move(request), audio] {
        {
            const std::lock_guard lock(run->mutex);
            if (run->abandoned)
                return;
        }
        const std::shared_ptr<State> s = weak.lock();
        if (!s)
            return;
        {
            const std::lock_guard lock(s->lock);
            if (s->current) {
                run->settle({.kind = Start::Kind::running});
                return;
            }
            if (s->sinks.empty()) {
                run->settle({.kind = Start::Kind::unwanted});
                return;
            }
            s->current = run;
        }
        open(s, run, request, audio);
    });

    std::unique_lock lock(run->mutex);
    if (run->settled.wait_for(lock, std::chrono::duration<double>(m_startWait),
                              [&run] { return run->outcome.has_value(); }))
        return *run->outcome;
    run->abandoned = true;
    lock.unlock();
    m_audio.post([weak, run] {
        if (const std::shared_ptr<State> s = weak.lock()) {
            const std::lock_guard hold(s->lock);
            if (s->current == run)
                s->current.reset();
        }
        run->stream.reset();
    });
    return {.kind = Start::Kind::timedOut,
            .detail = QStringLiteral("no answer in %1 s").arg(m_startWait)};
}

void AudioFeed::remove(const QString& key)
{
    {
        const std::lock_guard lock(m_state->lock);
        m_state->sinks.erase(key);
        if (!m_state->sinks.empty())
            return;
    }
    const std::weak_ptr<State> weak = m_state;
    m_audio.post([weak] {
        const std::shared_ptr<State> s = weak.lock();
        if (!s)
            return;
        std::shared_ptr<Run> run;
        {
            const std::lock_guard lock(s->lock);
            if (!s->sinks.empty())
                return; // a sink came back before the stop ran
            run = std::move(s->current);
        }
        if (run)
            run->stream.reset();
    });
}

void AudioFeed::restart(Request request)
{
    const std::weak_ptr<State> weak = m_state;
    AudioSystem* audio = &m_audio;
    m_audio.post([weak, request = std::move(request), audio] {
        const std::shared_ptr<State> s = weak.lock();
        if (!s)
            return;
        auto run = std::make_shared<Run>();
        std::shared_ptr<Run> old;
        {
            const std::lock_guard lock(s->lock);
            if (!s->current || s->sinks.empty())
                return;
            old = std::exchange(s->current, run);
        }
        old->stream.reset();
        open(s, run, request, audio);
    });
}
