#include "Desk/nearby/ClipRecorder.h"

#include "platform/modules/AacFile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

ClipRecorder::ClipRecorder(const QString& url)
    : m_url(url)
    , m_worker([this] { run(); })
{}

ClipRecorder::~ClipRecorder()
{
    close();
}

void ClipRecorder::write(const AudioBuffer& buffer)
{
    const std::size_t frames = buffer.frames();
    if (frames == 0 || buffer.rate == 0)
        return;
    std::vector<float> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < buffer.channels; ++c)
            sum += buffer.sample(f, c);
        mono[f] = sum / float(buffer.channels);
    }
    {
        const std::lock_guard lock(m_lock);
        if (m_closed)
            return;
        if (!m_started) {
            m_rate = buffer.rate;
            m_started = true;
        }
        if (m_frames >= static_cast<long long>(maxSeconds * m_rate))
            return;
        m_frames += static_cast<long long>(frames);
        m_pending.push_back(std::move(mono));
    }
    m_wake.notify_one();
}

double ClipRecorder::close()
{
    {
        const std::lock_guard lock(m_lock);
        if (!m_closed) {
            m_closed = true;
            m_wake.notify_one();
        }
    }
    if (m_worker.joinable())
        m_worker.join();
    return m_length;
}

void ClipRecorder::run()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_closed || !m_pending.empty(); });
        if (m_pending.empty())
            break;
        std::vector<float> samples = std::move(m_pending.front());
        m_pending.pop_front();
        const double rate = m_rate;
        lock.unlock();
        const bool taken = encode(samples, rate);
        lock.lock();
        if (taken)
            m_written += static_cast<long long>(samples.size());
    }
    const double rate = m_rate;
    lock.unlock();
    const bool finished = m_file && m_file->finish();
    m_file.reset();
    lock.lock();
    if (!finished)
        m_written = 0; // a clip that is not whole on disk is no clip
    m_length = double(m_written) / rate;
}

bool ClipRecorder::encode(const std::vector<float>& samples, double rate)
{
    if (!m_file) {
        const QByteArray path = QFile::encodeName(m_url);
        const int fd =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        m_file = AacFile::create(fd, {.rate = int(rate), .bitRate = bitRate});
        if (!m_file) {
            // made by us a moment ago: a later buffer tries again
            ::unlink(path.constData());
            return false;
        }
    }
    return m_file->write(samples.data(), samples.size());
}
