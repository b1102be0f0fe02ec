#pragma once

#include "platform/audio/AudioBuffer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QThread;

// The sound classifier over one audio stream: buffers fed from any thread are
// copied and analysed in order on the watch's own worker thread
// ("ombry.soundwatch"), which reports each window's labels heard at 0.2 and
// above. The caller's thread never waits on the analysis.
class SoundWatch
{
public:
    using Labels = std::map<QString, double>;
    using OnWindow = std::function<void(const Labels&)>;
    // A feed for the audio kit; it may outlive the watch and then drops buffers.
    using Sink = std::function<void(const AudioBuffer&)>;

    static constexpr double floor = 0.2;

    // None when no classifier can be made.
    static std::unique_ptr<SoundWatch> make(double overlap);
    // Every label the classifier knows; empty without one.
    static QStringList labels();
    ~SoundWatch();
    Q_DISABLE_COPY(SoundWatch)

    // Set before feeding; called on the worker thread once per window.
    void setOnWindow(OnWindow onWindow);
    // Any thread: copies the buffer and returns at once.
    void feed(const AudioBuffer& buffer) const;
    Sink sink() const;

private:
    struct Inlet;
    class Worker;
    explicit SoundWatch(std::shared_ptr<Inlet> inlet);
    static void post(Inlet& inlet, const AudioBuffer& buffer);

    std::shared_ptr<Inlet> m_inlet;
    std::unique_ptr<QThread> m_thread;
};
