#include "platform/audio/SpeechService.h"

#include "platform/audio/DictationAudio.h"
#include "platform/modules/SpeechRecognizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Buffers waiting for the decoder at most (about 10 s of a microphone);
// beyond that new ones are dropped, since append() never waits.
constexpr std::size_t kMostQueued = 256;

class SphinxRequest;

struct Job
{
    enum class Kind { begin, audio, end, cancel };
    Kind kind = Kind::audio;
    std::shared_ptr<SphinxRequest> request;
    AudioBuffer buffer;
};

// The jobs of every request of one service, in the order they came.
struct Jobs
{
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<Job> queue;
    std::size_t audio = 0; // audio jobs in the queue
    bool closing = false;

    void push(Job job)
    {
        {
            const std::lock_guard lock(mutex);
            if (closing)
                return;
            if (job.kind == Job::Kind::audio) {
                if (audio >= kMostQueued)
                    return;
                ++audio;
            }
            queue.push_back(std::move(job));
        }
        posted.notify_one();
    }
};

class SphinxRequest final : public SpeechService::Request,
                            public std::enable_shared_from_this<SphinxRequest>
{
public:
    SphinxRequest(std::shared_ptr<Jobs> jobs, SpeechService::OnResult onResult)
        : m_jobs(std::move(jobs))
        , m_onResult(std::move(onResult))
    {}

    void append(const AudioBuffer& buffer) override
    {
        if (!m_cancelled)
            m_jobs->push({Job::Kind::audio, shared_from_this(), buffer});
    }
    void endAudio() override { m_jobs->push({Job::Kind::end, shared_from_this(), {}}); }
    void cancel() override
    {
        m_cancelled = true;
        m_jobs->push({Job::Kind::cancel, shared_from_this(), {}});
    }

    // The worker's: results until the request is cancelled.
    void deliver(const SpeechService::Result& result) const
    {
        if (!m_cancelled && m_onResult)
            m_onResult(result);
    }
    void drop() { m_cancelled = true; }

private:
    std::shared_ptr<Jobs> m_jobs;
    SpeechService::OnResult m_onResult;
    std::atomic<bool> m_cancelled{false};
};

// The decoder and its jobs, owned by the worker thread as much as by the
// service: a service let go from a result handler, on the worker itself,
// leaves the worker to finish on its own.
class Worker
{
public:
    explicit Worker(std::function<std::unique_ptr<SpeechRecognizer>()> recognizer)
        : m_make(std::move(recognizer))
        , m_jobs(std::make_shared<Jobs>())
    {}

    const std::shared_ptr<Jobs>& jobs() const { return m_jobs; }

    void close()
    {
        {
            const std::lock_guard lock(m_jobs->mutex);
            m_jobs->closing = true;
            m_jobs->queue.clear();
        }
        m_jobs->posted.notify_all();
    }

    // Every request's jobs in order, one utterance at a time.
    void run()
    {
        // the model loads here, not on the thread that asked for the service;
        // without it every request fails
        m_recognizer = m_make();
        while (std::optional<Job> job = next()) {
            switch (job->kind) {
            case Job::Kind::begin:
                open(job->request);
                break;
            case Job::Kind::audio:
                if (job->request == m_active)
                    decode(job->buffer);
                break;
            case Job::Kind::end:
                if (job->request == m_active)
                    conclude(m_recognizer->finish());
                break;
            case Job::Kind::cancel:
                if (job->request == m_active) {
                    m_recognizer->finish();
                    m_active.reset();
                }
                break;
            }
        }
        if (m_active)
            m_recognizer->finish();
    }

private:
    std::optional<Job> next()
    {
        std::unique_lock lock(m_jobs->mutex);
        m_jobs->posted.wait(lock, [this] { return m_jobs->closing || !m_jobs->queue.empty(); });
        if (m_jobs->closing)
            return std::nullopt;
        Job job = std::move(m_jobs->queue.front());
        m_jobs->queue.pop_front();
        if (job.kind == Job::Kind::audio)
            --m_jobs->audio;
        return job;
    }

    void open(const std::shared_ptr<SphinxRequest>& request)
    {
        if (m_active) {
            m_active->drop();
            m_recognizer->finish();
        }
        m_active = request;
        m_path.reset();
        m_said.clear();
        if (!m_recognizer || !m_recognizer->begin()) {
            m_active->deliver({.final = true, .failed = true});
            m_active.reset();
        }
    }

    void decode(const AudioBuffer& buffer)
    {
        if (buffer.channels <= 0 || buffer.rate == 0 || buffer.frames() == 0)
            return;
        const AudioInput::Format format{int(buffer.rate), buffer.channels};
        if (!m_path || m_format != format) {
            m_path.emplace(format);
            m_format = format;
        }
        m_pcm.resize(buffer.frames() * std::size_t(buffer.channels));
        for (std::size_t f = 0; f < buffer.frames(); ++f)
            for (int c = 0; c < buffer.channels; ++c)
                m_pcm[f * std::size_t(buffer.channels) + std::size_t(c)] =
                    int16_t(std::lround(std::clamp(buffer.sample(f, c), -1.0f, 1.0f) * 32767.0f));
        m_samples.clear();
        m_path->convert(m_pcm, m_samples);
        if (m_samples.empty())
            return;
        const SpeechRecognizer::Heard heard =
            m_recognizer->feed(m_samples.data(), m_samples.size());
        if (heard.ended) {
            conclude(heard.text);
            return;
        }
        if (heard.text != m_said) {
            m_said = heard.text;
            m_active->deliver({.text = m_said});
        }
    }

    // The utterance is over: its final text.
    void conclude(const QString& text)
    {
        const std::shared_ptr<SphinxRequest> request = std::exchange(m_active, nullptr);
        request->deliver({.text = text, .final = true});
    }

    std::function<std::unique_ptr<SpeechRecognizer>()> m_make;
    std::unique_ptr<SpeechRecognizer> m_recognizer;
    std::shared_ptr<Jobs> m_jobs;
    std::shared_ptr<SphinxRequest> m_active;
    std::optional<DictationAudio> m_path;
    AudioInput::Format m_format;
    QString m_said; // the last partial text reported
    std::vector<int16_t> m_pcm;
    std::vector<int16_t> m_samples;
};

class SphinxService final : public SpeechService
{
public:
    explicit SphinxService(std::function<std::unique_ptr<SpeechRecognizer>()> recognizer)
        : m_worker(std::make_shared<Worker>(std::move(recognizer)))
        , m_thread([worker = m_worker] { worker->run(); })
    {}

    ~SphinxService() override
    {
        m_worker->close();
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }

    std::shared_ptr<Request> begin(OnResult onResult) override
    {
        auto request = std::make_shared<SphinxRequest>(m_worker->jobs(), std::move(onResult));
        m_worker->jobs()->push({Job::Kind::begin, request, {}});
        return request;
    }

private:
    std::shared_ptr<Worker> m_worker;
    std::thread m_thread;
};

} // namespace

std::unique_ptr<SpeechService> SpeechService::create(const QString& locale)
{
    if (!SpeechRecognizer::supports(locale))
        return nullptr;
    return std::make_unique<SphinxService>([locale] { return SpeechRecognizer::create(locale); });
}
