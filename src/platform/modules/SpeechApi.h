#pragma once

#include <QString>

#include <functional>
#include <memory>

// Qt's text to speech behind Tovo's speaker. Its voice lives on the
// interface's thread.
struct SpeechApi
{
    static constexpr int version = 1;

    struct Voice
    {
        // Stops what is being said; `then` runs once on this thread when the
        // utterance ends, at once when it cannot start.
        virtual void say(const QString& text, const QString& language,
                         std::function<void()> then) = 0;
        // Drops the pending `then` and stops at once.
        virtual void silence() = 0;
        virtual bool available() const = 0;
        virtual bool speaking() const = 0;
        virtual ~Voice() = default;
    };
    // The desktop's engine, started with the first utterance; `log` hears
    // what the engine did.
    virtual std::unique_ptr<Voice> voice(std::function<void(const QString&)> log) = 0;

    virtual ~SpeechApi() = default;
};
