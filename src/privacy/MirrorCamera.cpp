#include "privacy/MirrorCamera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <unistd.h>

#include <cerrno>

namespace {

// About the size of the panel's picture: a medium format keeps the decoding
// cheap, the panel shows 260 x 170 pt.
constexpr int kMediumWidth = 640;

QCameraFormat mediumFormat(const QCameraDevice& device)
{
    QCameraFormat best;
    for (const QCameraFormat& f : device.videoFormats()) {
        const int w = f.resolution().width();
        const int bestW = best.isNull() ? 0 : best.resolution().width();
        // the smallest at least medium, else the largest below it
        const bool better = best.isNull() ||
                            (w >= kMediumWidth && (bestW < kMediumWidth || w < bestW)) ||
                            (w < kMediumWidth && bestW < kMediumWidth && w > bestW);
        if (better)
            best = f;
    }
    return best;
}

class QtMirrorCamera final : public MirrorCamera
{
public:
    std::optional<QString> defaultInput() override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return std::nullopt;
        return QString::fromUtf8(device.id());
    }

    bool allowed(const QString& input) const override
    {
        // the node's mode and groups decide; the question opens nothing
        if (!input.startsWith(QLatin1String("/dev/")))
            return true;
        return ::access(QFile::encodeName(input).constData(), R_OK | W_OK) == 0 || errno != EACCES;
    }

    bool open(const QString& input) override
    {
        stop();
        QCameraDevice chosen;
        for (const QCameraDevice& device : QMediaDevices::videoInputs())
            if (QString::fromUtf8(device.id()) == input)
                chosen = device;
        if (chosen.isNull())
            return false;
        m_camera = std::make_unique<QCamera>(chosen);
        if (m_camera->error() != QCamera::NoError) {
            m_camera.reset();
            return false;
        }
        if (const QCameraFormat format = mediumFormat(chosen); !format.isNull())
            m_camera->setCameraFormat(format);
        connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error) {
            if (error != QCamera::NoError)
                emit failed();
        });
        m_sink = std::make_unique<QVideoSink>();
        connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
            if (const QImage image = f.toImage(); !image.isNull())
                emit frame(image);
        });
        m_session = std::make_unique<QMediaCaptureSession>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoSink(m_sink.get());
        return true;
    }

    void start() override
    {
        if (m_camera)
            m_camera->start();
    }

    void stop() override
    {
        if (m_camera)
            m_camera->stop();
        if (m_session) {
            m_session->setCamera(nullptr);
            m_session->setVideoSink(nullptr);
        }
        m_session.reset();
        m_sink.reset();
        m_camera.reset();
    }

private:
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_session;
};

} // namespace

std::unique_ptr<MirrorCamera> MirrorCamera::createSystem()
{
    return std::make_unique<QtMirrorCamera>();
}
