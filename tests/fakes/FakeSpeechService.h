#pragma once

#include "platform/audio/SpeechService.h"

#include <memory>
#include <mutex>
#include <vector>

// A recogniser whose results the test says. Every request begun is kept, in
// order, with what was done to it; say() hands a result to the transcriber
// at once, on the test's thread.
class FakeSpeechService final : public SpeechService
{
public:
    class FakeRequest final : public Request
    {
    public:
        explicit FakeRequest(OnResult onResult)
            : m_onResult(std::move(onResult))
        {}
        void append(const AudioBuffer&) override
        {
            const std::lock_guard lock(m_mutex);
            ++m_appended;
        }
        void endAudio() override
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        void cancel() override
        {
            const std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        // A result as the recogniser would report it, cancelled or not: the
        // transcriber must tell a late one apart itself.
        void say(const QString& text, bool final = false, bool failed = false)
        {
            m_onResult({.text = text, .final = final, .failed = failed});
        }
        int appended() const
        {
            const std::lock_guard lock(m_mutex);
            return m_appended;
        }
        bool ended() const
        {
            const std::lock_guard lock(m_mutex);
            return m_ended;
        }
        bool cancelled() const
        {
            const std::lock_guard lock(m_mutex);
            return m_cancelled;
        }

    private:
        OnResult m_onResult;
        mutable std::mutex m_mutex;
        int m_appended = 0;
        bool m_ended = false;
        bool m_cancelled = false;
    };

    // The requests of every fake service made through maker().
    struct Log
    {
        std::mutex mutex;
        std::vector<std::shared_ptr<FakeRequest>> requests;
        std::vector<QString> locales; // every locale asked for

        std::size_t count()
        {
            const std::lock_guard lock(mutex);
            return requests.size();
        }
        std::shared_ptr<FakeRequest> at(std::size_t i)
        {
            const std::lock_guard lock(mutex);
            return requests.at(i);
        }
        std::shared_ptr<FakeRequest> last()
        {
            const std::lock_guard lock(mutex);
            return requests.back();
        }
    };

    explicit FakeSpeechService(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {}

    std::shared_ptr<Request> begin(OnResult onResult) override
    {
        auto request = std::make_shared<FakeRequest>(std::move(onResult));
        const std::lock_guard lock(m_log->mutex);
        m_log->requests.push_back(request);
        return request;
    }

    // A factory for Transcriber::Services::engine; `locales` are those it has.
    static auto maker(std::shared_ptr<Log> log, QStringList locales = {QStringLiteral("en-US")})
    {
        return [log, locales](const QString& locale) -> std::unique_ptr<SpeechService> {
            {
                const std::lock_guard lock(log->mutex);
                log->locales.push_back(locale);
            }
            if (!locales.contains(locale))
                return nullptr;
            return std::make_unique<FakeSpeechService>(log);
        };
    }

private:
    std::shared_ptr<Log> m_log;
};
