#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QThread;

// Qt's text to speech behind Tovo's speaker.
struct VoiceApi
{
    static constexpr int version = 1;

    // The desktop's engine, used on one thread.
    struct Voice
    {
        // Stops what is being said; `then` runs once on the voice's thread
        // when the utterance ends, at once when it cannot start.
        virtual void say(const QString& text, const QString& language,
                         std::function<void()> then) = 0;
        // Drops the pending `then` and stops at once.
        virtual void silence() = 0;
        virtual bool available() const = 0;
        virtual bool speaking() const = 0;
        virtual ~Voice() = default;
    };

    // The engines installed; cheap, any thread.
    virtual QStringList engines() const = 0;
    // For a worker: starts the first engine, which may take seconds while
    // the speech server is spawned, and hands it to `home`, where the voice
    // is used and deleted; null without an engine. `log` hears what it did.
    virtual Voice* voice(QThread* home, std::function<void(const QString&)> log) = 0;

    virtual ~VoiceApi() = default;
};
