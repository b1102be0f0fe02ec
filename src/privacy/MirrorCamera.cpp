#include "privacy/MirrorCamera.h"

#include "base/Log.h"
#include "platform/ModuleLoaderLater.h"
#include "platform/modules/MediaApi.h"

#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

class SystemMirrorCamera final : public MirrorCamera
{
public:
    void whenReady(std::function<void()> ready) override
    {
        if (m_loaded) {
            ready();
            return;
        }
        m_waiting.push_back(std::move(ready));
        if (m_waiting.size() > 1)
            return;
        // mapping Qt Multimedia and starting its backend take longer than a frame:
        // never on the interface's thread
        loadModuleLater<MediaApi>(
            "multimedia", this, &MediaApi::warmCamera,
            [this](MediaApi* api, const QString& problem) {
                m_loaded = true;
                if (api)
                    m_camera =
                        api->camera({.frame = [this](const QImage& image) { emit frame(image); },
                                     .failed = [this] { emit failed(); }});
                else
                    Log::line("[mirror]", QStringLiteral("no camera support: ") + problem);
                for (const std::function<void()>& ready : std::exchange(m_waiting, {}))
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
    bool m_loaded = false;                        // the module was looked for
    std::unique_ptr<MediaApi::Camera> m_camera;   // none when its module is missing
    std::vector<std::function<void()>> m_waiting; // the calls waiting on the load
};

} // namespace

std::unique_ptr<MirrorCamera> MirrorCamera::createSystem()
{
    return std::make_unique<SystemMirrorCamera>();
}
