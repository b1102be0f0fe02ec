#include "privacy/MirrorCamera.h"

#include "base/Log.h"
#include "platform/ModuleLoader.h"
#include "platform/modules/MediaApi.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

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
        QtConcurrent::run([] {
            QString problem;
            MediaApi* api = loadModule<MediaApi>("multimedia", &problem);
            if (api)
                api->warmCamera();
            return std::pair(api, problem);
        }).then(this, [this](const std::pair<MediaApi*, QString>& loaded) {
            m_loaded = true;
            if (loaded.first)
                m_camera = loaded.first->camera(
                    {.frame = [this](const QImage& image) { emit frame(image); },
                     .failed = [this] { emit failed(); }});
            else
                Log::line("[mirror]", QStringLiteral("no camera support: ") + loaded.second);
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
