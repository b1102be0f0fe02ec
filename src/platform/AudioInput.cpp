#include "platform/AudioInput.h"

#include "base/Log.h"

#include <QFile>
#include <QtEndian>

#include <pulse/error.h>
#include <pulse/simple.h>

namespace {

class PulseInput final : public AudioInput
{
public:
    explicit PulseInput(const QString& device)
        : m_device(device.toUtf8())
    {}
    ~PulseInput() override { close(); }

    Format format() const override { return {16000, 1}; }

    Open open() override
    {
        close();
        const pa_sample_spec spec{PA_SAMPLE_S16LE, 16000, 1};
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(-1);
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = fragmentFrames * sizeof(int16_t);
        int error = 0;
        m_stream = pa_simple_new(nullptr, "ombry", PA_STREAM_RECORD,
                                 m_device.isEmpty() ? nullptr : m_device.constData(), "dictation",
                                 &spec, nullptr, &attr, &error);
        if (m_stream)
            return Open::started;
        Log::line("[dictation]", QStringLiteral("no stream: %1").arg(pa_strerror(error)));
        return error == PA_ERR_NOENTITY ? Open::noSource : Open::failed;
    }

    bool read(std::vector<int16_t>& samples) override
    {
        if (!m_stream)
            return false;
        samples.resize(fragmentFrames);
        int error = 0;
        if (pa_simple_read(m_stream, samples.data(), samples.size() * sizeof(int16_t), &error) <
            0) {
            samples.clear();
            return false;
        }
        return true;
    }

    void close() override
    {
        if (m_stream)
            pa_simple_free(m_stream);
        m_stream = nullptr;
    }

private:
    QByteArray m_device;
    pa_simple* m_stream = nullptr;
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
    return std::make_unique<PulseInput>(device);
}

std::unique_ptr<AudioInput> AudioInput::wavFile(const QString& path)
{
    return std::make_unique<WavInput>(path);
}
