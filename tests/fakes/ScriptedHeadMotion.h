#pragma once

#include "platform/HeadMotionSource.h"

#include <memory>

// A head-motion source whose availability and authorisation the test sets and
// whose readings it pushes. Installed through the factory for the life of the
// object; every source made meanwhile is this one's view.
class ScriptedHeadMotion
{
public:
    using Authorization = HeadMotionSource::Authorization;
    struct State
    {
        bool available = true;
        Authorization authorization = Authorization::granted;
        int asks = 0;
        int starts = 0;
        bool running = false;
        HeadMotionSource::Handler handler;
    };

    ScriptedHeadMotion()
        : m_saved(HeadMotionSource::factory())
    {
        HeadMotionSource::factory() = [s = m_state] { return std::make_unique<Source>(s); };
    }
    ~ScriptedHeadMotion() { HeadMotionSource::factory() = m_saved; }
    Q_DISABLE_COPY(ScriptedHeadMotion)

    State& state() { return *m_state; }
    // One update, delivered only while updates run.
    void push(double t, const std::optional<HeadAttitude>& attitude)
    {
        if (m_state->running && m_state->handler)
            m_state->handler({t, attitude});
    }

private:
    class Source final : public HeadMotionSource
    {
    public:
        explicit Source(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {}
        bool available() const override { return m_state->available; }
        Authorization authorization() const override { return m_state->authorization; }
        void ask() override { ++m_state->asks; }
        void start(Handler handler) override
        {
            ++m_state->starts;
            m_state->running = true;
            m_state->handler = std::move(handler);
        }
        void stop() override
        {
            m_state->running = false;
            m_state->handler = {};
        }

    private:
        std::shared_ptr<State> m_state;
    };

    HeadMotionSource::Factory m_saved;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
