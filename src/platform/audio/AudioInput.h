#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class AudioSystem;

// A source of sound for the dictation: the microphone through the sound
// server, or a WAV file. Frames come as interleaved 16-bit samples in the
// source's own format; read() blocks and is called from one worker thread.
class AudioInput
{
public:
    struct Format
    {
        int rate = 0;     // Hz
        int channels = 0; // 0: nothing to record from
        bool operator==(const Format&) const = default;
    };

    enum class Open {
        started,
        noSource, // no such input, or none at all
        failed,   // the input exists but its stream did not start
    };

    // Frames per read: 1024.
    static constexpr int fragmentFrames = 1024;

    virtual ~AudioInput() = default;

    // The sound server's input named `device`, or its default one when empty,
    // recorded at 16 kHz mono (the server converts) on the program's one
    // connection to the server, or on `audio`.
    static std::unique_ptr<AudioInput> microphone(const QString& device = {});
    static std::unique_ptr<AudioInput> microphone(const QString& device, AudioSystem& audio);
    // A PCM WAV file of 16-bit samples; its format is the file's.
    static std::unique_ptr<AudioInput> wavFile(const QString& path);

    virtual Format format() const = 0;
    virtual Open open() = 0;
    // Up to fragmentFrames frames into `samples` (resized); false at the end
    // of the sound or on a failure.
    virtual bool read(std::vector<int16_t>& samples) = 0;
    virtual void close() = 0;

protected:
    AudioInput() = default;
};
