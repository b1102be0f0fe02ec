#include "privacy/MirrorCamera.h"

#include "platform/modules/MediaApi.h"
#include "platform/modules/ModuleLoaderLater.h"

#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

class SystemMirrorCamera final : public MirrorCamera
{
public:
    void whenReady(std::function<void()> ready) override
    {
        m_media.whenLoaded([this, ready = std::move(ready)](MediaApi* api) {
            if (api && !m_camera)
                m_camera = api->camera({.frame = [this](const QImage& image) { emit frame(image); },
                                        .failed = [this] { emit failed(); }});
            ready();
        });
    }

    std::optional<QString> defaultInput() override
    {
        return m_camera ? m_camera->defaultInput() : std::nullopt;
    }

    bool allowed(const QString& input) const override
    {
        // the node's mode and groups decide; the question opens nothing
        if (!input.startsWith(QLatin1String("/dev/")))
            return true;
        return ::access(QFile::encodeName(input).constData(), R_OK | W_OK) == 0 || errno != EACCES;
    }

    bool open(const QString& input) override { return m_camera && m_camera->open(input); }

    void start() override
    {
        if (m_camera)
            m_camera->start();
    }

    void stop() override
    {
        if (m_camera)
            m_camera->stop();
    }

private:
    ModuleLater<MediaApi> m_media{"multimedia", this, &MediaApi::warmCamera};
    std::unique_ptr<MediaApi::Camera> m_camera; // none when its module is missing
};

} // namespace

std::unique_ptr<MirrorCamera> MirrorCamera::createSystem()
{
    return std::make_unique<SystemMirrorCamera>();
}
