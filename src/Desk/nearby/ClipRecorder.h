#pragma once

#include "platform/audio/AudioBuffer.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class AacFile;

// Writes the microphone into one voice clip. `write` runs on the sound
// server's thread and only copies; a thread of the recorder's own encodes.
class ClipRecorder
{
public:
    static constexpr double maxSeconds = 30;
    static constexpr int bitRate = 48000;

    // `url` must not exist yet: it is created exclusively, never followed.
    explicit ClipRecorder(const QString& url);
    ~ClipRecorder();
    ClipRecorder(const ClipRecorder&) = delete;
    ClipRecorder& operator=(const ClipRecorder&) = delete;

    const QString& url() const { return m_url; }
    void write(const AudioBuffer& buffer);
    // Finishes the file on disk before it returns; the length in seconds of
    // what was written (0 when the file could not be made).
    double close();

private:
    void run();
    bool encode(const std::vector<float>& samples, double rate);

    const QString m_url;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::vector<float>> m_pending; // mono samples not yet encoded
    long long m_frames = 0;                   // taken by write
    long long m_written = 0;                  // handed to the encoder
    double m_rate = 48000;                    // Hz; set by the first buffer
    bool m_started = false;
    bool m_closed = false;
    double m_length = 0;
    std::unique_ptr<AacFile> m_file; // the encoding thread's alone
    std::thread m_worker;
};
