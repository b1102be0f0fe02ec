#pragma once

#include "Desk/audio/AudioFeed.h"
#include "Desk/audio/MicAccess.h"

#include <QString>

#include <functional>
#include <optional>

class AudioSystem;

// The microphone that every listening feature shares: one record stream of
// float samples at the input's own rate and channels, 2048 frames at a time,
// running while any feature has a sink on it ("call", "ears", "prompter",
// "walkie"). Each sink gets a mono copy of every buffer on the sound
// server's thread.
class MicFeed
{
public:
    using Sink = AudioFeed::Sink;

    struct Services
    {
        AudioSystem* audio = nullptr;         // none: the program's sound server
        std::function<AccessStatus()> access; // empty: MicAccess::status
        double startWait = 2;                 // s for one input's stream to start
    };

    static constexpr quint32 fragmentFrames = 2048;

    static MicFeed& shared();
    // On the program's sound server.
    MicFeed();
    explicit MicFeed(const Services& services);

    // Stores the sink under `key`; when no stream runs, starts one (the
    // built-in microphone first, then, unless `builtInOnly`, the default
    // input). True when the feed runs afterwards; false takes the sink out
    // again. A sink added to a running feed gets that feed's input.
    bool add(const QString& key, bool builtInOnly, Sink sink);
    // The last sink out stops the stream; an absent key is harmless.
    void remove(const QString& key);

    bool running() const { return m_feed.running(); }
    bool has(const QString& key) const { return m_feed.has(key); }

private:
    bool start(bool builtInOnly);
    bool launch(std::optional<quint32> device);

    AudioSystem& m_audio;
    std::function<AccessStatus()> m_access;
    AudioFeed m_feed;
};
