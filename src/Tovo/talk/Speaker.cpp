#include "Tovo/talk/Speaker.h"

#include "base/Log.h"
#include "platform/modules/ModuleLoaderLater.h"
#include "platform/modules/VoiceApi.h"

#include <QObject>
#include <QThread>

#include <memory>
#include <optional>
#include <utility>

namespace {

void talkLog(const QString& line)
{
    Log::line("[talk]", line);
}

// The desktop's speech engine from its module. The module is loaded and
// the engine started on a worker, since the speech server may take seconds
// to come up; an utterance asked for meanwhile is said once it is in.
class SystemSpeaker final : public Speaker
{
public:
    void say(const QString& text, const QString& language, std::function<void()> then) override
    {
        silence();
        if (!m_ready) {
            m_pending = Pending{.text = text, .language = language, .then = std::move(then)};
            prepare();
            return;
        }
        if (m_voice) {
            m_voice->say(text, language, std::move(then));
            return;
        }
        talkLog(QStringLiteral("speech engine not ready · %1 characters in %2 not read")
                    .arg(text.size())
                    .arg(language));
        if (then)
            then();
    }

    void silence() override
    {
        m_pending.reset();
        if (m_voice)
            m_voice->silence();
    }

    bool available() const override
    {
        if (m_ready)
            return m_voice && m_voice->available();
        // before the engine is started, and without mapping it: whether the module is there
        return ModuleLoader::present("speech");
    }

    bool speaking() const override { return m_voice && m_voice->speaking(); }

    // The engine comes up with the first utterance or this, so that no speech
    // server is started for a voice that never speaks.
    void prepare() override
    {
        if (m_started)
            return;
        m_started = true;
        loadModuleLater<VoiceApi>(
            "speech", &m_context,
            [home = QThread::currentThread()](VoiceApi& api) {
                // a voice is deleted on its own thread, also when the speaker
                // went before the answer came
                std::shared_ptr<VoiceApi::Voice> voice(
                    api.voice(home, talkLog), [home](VoiceApi::Voice* v) {
                        if (QThread::currentThread() == home)
                            delete v;
                        else
                            QMetaObject::invokeMethod(
                                home, [v] { delete v; }, Qt::QueuedConnection);
                    });
                if (!voice)
                    talkLog(QStringLiteral("no speech engine installed"));
                return voice;
            },
            [this](const std::shared_ptr<VoiceApi::Voice>& voice) {
                m_ready = true;
                m_voice = voice;
                if (std::optional<Pending> pending = std::exchange(m_pending, std::nullopt))
                    say(pending->text, pending->language, std::move(pending->then));
            });
    }

private:
    struct Pending
    {
        QString text;
        QString language;
        std::function<void()> then;
    };

    QObject m_context; // the start's answer comes to the speaker's thread through it
    bool m_started = false;
    bool m_ready = false;                     // the start has answered
    std::shared_ptr<VoiceApi::Voice> m_voice; // none without the module or an engine
    std::optional<Pending> m_pending;         // asked for before the start answered
};

} // namespace

Speaker& Speaker::shared()
{
    static const std::unique_ptr<Speaker> speaker = createSystem();
    return *speaker;
}

std::unique_ptr<Speaker> Speaker::createSystem()
{
    return std::make_unique<SystemSpeaker>();
}
