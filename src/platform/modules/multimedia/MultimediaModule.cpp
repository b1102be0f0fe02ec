#include "platform/modules/MediaApi.h"
#include "platform/modules/ModuleEntry.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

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

// Through GStreamer's v4l2src.
class QtCamera final : public MediaApi::Camera
{
public:
    explicit QtCamera(MediaApi::CameraEvents events)
        : m_events(std::move(events))
    {}
    ~QtCamera() override { stop(); }

    std::optional<QString> defaultInput() override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return std::nullopt;
        return QString::fromUtf8(device.id());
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
        QObject::connect(m_camera.get(), &QCamera::errorOccurred, m_camera.get(),
                         [this](QCamera::Error error) {
                             if (error != QCamera::NoError && m_events.failed)
                                 m_events.failed();
                         });
        m_sink = std::make_unique<QVideoSink>();
        QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(),
                         [this](const QVideoFrame& f) {
                             if (const QImage image = f.toImage();
                                 !image.isNull() && m_events.frame)
                                 m_events.frame(image);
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
    MediaApi::CameraEvents m_events;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_session;
};

// A fresh player for each clip, so that nothing of the last one lingers.
class QtPlayer final : public MediaApi::Player
{
public:
    explicit QtPlayer(std::function<void(const QString&)> playing)
        : m_playing(std::move(playing))
    {}
    ~QtPlayer() override { stop(); }

    void play(const QString& path) override
    {
        stop();
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
        QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged, m_player.get(),
                         [this](QMediaPlayer::PlaybackState state) {
                             m_playing(state == QMediaPlayer::PlayingState
                                           ? m_player->source().toLocalFile()
                                           : QString());
                         });
        QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                         [this] { m_playing({}); });
        m_player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        m_player->play();
    }

    void stop() override
    {
        if (m_player) {
            m_player->disconnect(m_player.get());
            m_player->stop();
        }
        m_player.reset();
        m_output.reset();
    }

private:
    std::function<void(const QString&)> m_playing;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
};

class QtMedia final : public MediaApi
{
public:
    std::unique_ptr<Camera> camera(CameraEvents events) override
    {
        return std::make_unique<QtCamera>(std::move(events));
    }
    std::unique_ptr<Player> player(std::function<void(const QString&)> playing) override
    {
        return std::make_unique<QtPlayer>(std::move(playing));
    }
    void warmCamera() override { (void)QMediaDevices::videoInputs(); }
    void warmPlayer() override
    {
        (void)QMediaDevices::defaultAudioOutput();
        // made and dropped here: what it loaded stays for the interface's player
        QMediaPlayer player;
        QAudioOutput output;
        player.setAudioOutput(&output);
    }
};

QtMedia media;

} // namespace

OMBRY_MODULE_ENTRY(multimedia, MediaApi, media)
