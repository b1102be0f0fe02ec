#pragma once

#include "platform/audio/SoundClassifier.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

// A classifier that answers each buffer with the next window of its script
// (none once the script runs out), knows the vocabulary it is given, and can
// be held inside an analysis until the test lets it go. Installed through the
// factory for the life of the object; the system's comes back afterwards.
class ScriptedSoundClassifier
{
public:
    using Window = SoundClassifier::Window;

    ScriptedSoundClassifier()
        : m_saved(SoundClassifier::factory())
    {
        SoundClassifier::factory() = {
            .create = [s = m_script](double overlap) -> std::unique_ptr<SoundClassifier> {
                if (!s->makes)
                    return nullptr;
                s->overlaps.push_back(overlap);
                return std::make_unique<Session>(s);
            },
            .labels = [s = m_script] { return s->vocabulary; },
        };
    }
    ~ScriptedSoundClassifier()
    {
        release();
        SoundClassifier::factory() = m_saved;
    }
    Q_DISABLE_COPY(ScriptedSoundClassifier)

    // Whether sessions can be made at all.
    void setMakes(bool makes) { m_script->makes = makes; }
    void setVocabulary(const QStringList& labels) { m_script->vocabulary = labels; }
    void push(const Window& window, int times = 1)
    {
        const std::lock_guard lock(m_script->mutex);
        for (int i = 0; i < times; ++i)
            m_script->windows.push_back(window);
    }
    // Analyses wait inside until release().
    void hold()
    {
        const std::lock_guard lock(m_script->mutex);
        m_script->held = true;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_script->mutex);
            m_script->held = false;
        }
        m_script->wake.notify_all();
    }
    // Analyses begun and finished so far, over every session.
    int begun() const { return m_script->begun; }
    int finished() const { return m_script->finished; }
    const std::vector<double>& overlaps() const { return m_script->overlaps; }
    // The stream positions the sessions were given, in order.
    std::vector<qint64> frames() const
    {
        const std::lock_guard lock(m_script->mutex);
        return m_script->frames;
    }

private:
    struct Script
    {
        mutable std::mutex mutex;
        std::condition_variable wake;
        std::deque<Window> windows;
        bool held = false;
        bool makes = true;
        QStringList vocabulary;
        std::vector<double> overlaps;
        std::vector<qint64> frames;
        std::atomic<int> begun{0};
        std::atomic<int> finished{0};
    };
    class Session final : public SoundClassifier
    {
    public:
        explicit Session(std::shared_ptr<Script> script)
            : m_script(std::move(script))
        {}
        std::vector<Window> analyze(const AudioBuffer&, qint64 frame) override
        {
            ++m_script->begun;
            std::vector<Window> out;
            {
                std::unique_lock lock(m_script->mutex);
                m_script->frames.push_back(frame);
                m_script->wake.wait(lock, [this] { return !m_script->held; });
                if (!m_script->windows.empty()) {
                    out.push_back(m_script->windows.front());
                    m_script->windows.pop_front();
                }
            }
            ++m_script->finished;
            return out;
        }

    private:
        std::shared_ptr<Script> m_script;
    };

    SoundClassifier::Factory m_saved;
    std::shared_ptr<Script> m_script = std::make_shared<Script>();
};
