#include "Tovo/talk/Speaker.h"

#include "base/Log.h"
#include "platform/ModuleLoader.h"
#include "platform/modules/SpeechApi.h"

#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

namespace {

using LoadedSpeech = std::pair<SpeechApi*, QString>; // the module, else why not

LoadedSpeech loadSpeech()
{
    QString problem;
    SpeechApi* api = loadModule<SpeechApi>("speech", &problem);
    return {api, problem};
}

// The desktop's speech engine from its module, loaded on a worker so that
// the interface never waits on it; an utterance asked for meanwhile is said
// once it is in.
class SystemSpeaker final : public Speaker
{
public:
    void say(const QString& text, const QString& language, std::function<void()> then) override
    {
        silence();
        if (!m_loaded) {
            m_pending = Pending{.text = text, .language = language, .then = std::move(then)};
            prepare();
            return;
        }
        if (m_voice) {
            m_voice->say(text, language, std::move(then));
            return;
        }
        Log::line("[talk]", QStringLiteral("speech engine not ready · %1 characters in %2 "
                                           "not read")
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
        if (!m_loaded)
            adopt(loadSpeech());
        return m_voice && m_voice->available();
    }

    bool speaking() const override { return m_voice && m_voice->speaking(); }

    void prepare() override
    {
        if (m_loaded || m_loading)
            return;
        m_loading = true;
        QtConcurrent::run(loadSpeech).then(&m_context, [this](const LoadedSpeech& loaded) {
            m_loading = false;
            adopt(loaded);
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

    // The first answer of the load counts; a second one changes nothing.
    void adopt(const LoadedSpeech& loaded) const
    {
        if (m_loaded)
            return;
        m_loaded = true;
        if (loaded.first)
            m_voice = loaded.first->voice([](const QString& line) { Log::line("[talk]", line); });
        else
            Log::line("[talk]", QStringLiteral("no speech module: ") + loaded.second);
    }

    QObject m_context; // the load's answer comes to the interface's thread through it
    bool m_loading = false;
    mutable bool m_loaded = false;
    mutable std::unique_ptr<SpeechApi::Voice> m_voice; // none when its module is missing
    std::optional<Pending> m_pending;                  // asked for before the load was in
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
