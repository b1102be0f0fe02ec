#include "platform/audio/AudioInput.h"

#include "base/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"

#include <QFile>
#include <QtEndian>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

constexpr double kStartWait = 2; // s for the server and the stream
constexpr double kReadWait = 2;  // s without sound before a read gives up

// The microphone as a record stream on the program's one sound-server
// connection; the server converts to 16 kHz mono.
class PulseInput final : public AudioInput
{
public:
    PulseInput(const QString& device, AudioSystem& audio)
        : m_device(device)
        , m_audio(audio)
        , m_state(std::make_shared<State>())
    {}
    ~PulseInput() override { close(); }

    Format format() const override { return {16000, 1}; }

    Open open() override
    {
        close();
        if (!m_audio.waitReachable(kStartWait)) {
            Log::line("[dictation]", QStringLiteral("no sound server"));
            return Open::noSource;
        }
        std::optional<quint32> source;
        if (!m_device.isEmpty()) {
            for (const AudioSource& s : m_audio.sources())
                if (s.name == m_device)
                    source = s.index;
            if (!source) {
                Log::line("[dictation]", QStringLiteral("no input ") + m_device);
                return Open::noSource;
            }
        }
        m_state = std::make_shared<State>();
        RecordOpen opened = m_audio.record({.source = source,
                                            .sample = SampleType::s16,
                                            .rate = 16000,
                                            .channels = 1,
                                            .fragmentFrames = fragmentFrames,
                                            .name = QStringLiteral("dictation")},
                                           hooks(m_state));
        if (opened.outcome == RecordOpen::Outcome::noSource) {
            Log::line("[dictation]", QStringLiteral("no input"));
            return Open::noSource;
        }
        if (opened.outcome != RecordOpen::Outcome::connecting) {
            Log::line("[dictation]", QStringLiteral("no stream: ") + opened.detail);
            return Open::failed;
        }
        m_stream = std::move(opened.stream);
        std::unique_lock lock(m_state->mutex);
        const bool settled =
            m_state->changed.wait_for(lock, std::chrono::duration<double>(kStartWait),
                                      [this] { return m_state->ready || m_state->over; });
        if (settled && m_state->ready && !m_state->over)
            return Open::started;
        Log::line("[dictation]", QStringLiteral("no stream: ") +
                                     (settled ? m_state->error : QStringLiteral("no answer")));
        lock.unlock();
        close();
        return Open::failed;
    }

    bool read(std::vector<int16_t>& samples) override
    {
        std::unique_lock lock(m_state->mutex);
        const auto enough = [this] {
            return m_state->over || m_state->samples.size() >= std::size_t(fragmentFrames);
        };
        if (!m_stream ||
            !m_state->changed.wait_for(lock, std::chrono::duration<double>(kReadWait), enough) ||
            m_state->samples.size() < std::size_t(fragmentFrames)) {
            samples.clear();
            return false;
        }
        samples.assign(m_state->samples.begin(), m_state->samples.begin() + fragmentFrames);
        m_state->samples.erase(m_state->samples.begin(), m_state->samples.begin() + fragmentFrames);
        return true;
    }

    void close() override
    {
        m_stream.reset();
        const std::lock_guard lock(m_state->mutex);
        m_state->over = true;
        m_state->changed.notify_all();
    }

private:
    // What the stream hands over on the server's thread; read() takes it.
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<int16_t> samples;
        bool ready = false;
        bool over = false; // failed, ended or closed
        QString error;
    };

    static RecordHooks hooks(const std::shared_ptr<State>& state)
    {
        return {.frames =
                    [state](const void* data, std::size_t frames) {
                        const auto* s = static_cast<const int16_t*>(data);
                        const std::lock_guard lock(state->mutex);
                        state->samples.insert(state->samples.end(), s, s + frames);
                        state->changed.notify_all();
                    },
                .state =
                    [state](RecordState now, const QString& error) {
                        const std::lock_guard lock(state->mutex);
                        if (now == RecordState::ready) {
                            state->ready = true;
                        } else {
                            state->over = true;
                            state->error = error;
                        }
                        state->changed.notify_all();
                    }};
    }

    QString m_device;
    AudioSystem& m_audio;
    std::shared_ptr<State> m_state;
    std::unique_ptr<RecordStream> m_stream;
};

// A RIFF WAVE file of 16-bit PCM, read whole at open.
class WavInput final : public AudioInput
{
public:
    explicit WavInput(const QString& path)
        : m_path(path)
    {
        parse();
    }

    Format format() const override { return m_format; }

    Open open() override
    {
        m_at = 0;
        return m_format.channels > 0 ? Open::started : Open::noSource;
    }

    bool read(std::vector<int16_t>& samples) override
    {
        const std::size_t want = std::size_t(fragmentFrames) * std::max(m_format.channels, 1);
        const std::size_t left = m_samples.size() - std::min(m_at, m_samples.size());
        const std::size_t n = std::min(want, left);
        samples.assign(m_samples.begin() + m_at, m_samples.begin() + m_at + n);
        m_at += n;
        return n > 0;
    }

    void close() override { m_at = m_samples.size(); }

private:
    void parse()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
            return;
        const auto u16 = [&](qsizetype at) {
            return qFromLittleEndian<quint16>(bytes.constData() + at);
        };
        const auto u32 = [&](qsizetype at) {
            return qFromLittleEndian<quint32>(bytes.constData() + at);
        };
        Format found;
        bool pcm16 = false;
        for (qsizetype at = 12; at + 8 <= bytes.size();) {
            const QByteArray id = bytes.mid(at, 4);
            // espeak-ng writes 0xffffffff as the data size when it streams
            qsizetype size = qsizetype(u32(at + 4));
            const qsizetype body = at + 8;
            if (size < 0 || body + size > bytes.size())
                size = bytes.size() - body;
            if (id == "fmt " && size >= 16) {
                pcm16 = u16(body) == 1 && u16(body + 14) == 16;
                found = {int(u32(body + 4)), int(u16(body + 2))};
            } else if (id == "data" && pcm16 && found.channels > 0) {
                m_samples.resize(std::size_t(size / 2));
                for (std::size_t i = 0; i < m_samples.size(); ++i)
                    m_samples[i] = qint16(u16(body + qsizetype(i) * 2));
                m_format = found;
                return;
            }
            at = body + size + (size & 1);
        }
    }

    QString m_path;
    Format m_format;
    std::vector<int16_t> m_samples;
    std::size_t m_at = 0;
};

} // namespace

std::unique_ptr<AudioInput> AudioInput::microphone(const QString& device)
{
    return microphone(device, SoundServer::shared());
}

std::unique_ptr<AudioInput> AudioInput::microphone(const QString& device, AudioSystem& audio)
{
    return std::make_unique<PulseInput>(device, audio);
}

std::unique_ptr<AudioInput> AudioInput::wavFile(const QString& path)
{
    return std::make_unique<WavInput>(path);
}
