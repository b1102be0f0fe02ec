#include "platform/modules/ModuleEntry.h"
#include "platform/modules/VoiceApi.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTextToSpeech>
#include <QThread>

namespace {

// The desktop's speech engine through Qt's text-to-speech module (speech-
// dispatcher on Debian). An utterance ends when the engine, having spoken,
// comes back to ready; the callback is handed to the voice thread's queue.
class QtVoice final : public VoiceApi::Voice
{
public:
    // Made on a worker: connecting to the speech server is what takes long.
    QtVoice(const QString& engine, QThread* home, std::function<void(const QString&)> log)
        : m_log(std::move(log))
        , m_synth(new QTextToSpeech(engine))
        , m_default(m_synth->locale())
    {
        QObject::connect(
            m_synth.data(), &QTextToSpeech::stateChanged, m_synth.data(),
            [this](QTextToSpeech::State state) { stateChanged(state); }, Qt::QueuedConnection);
        m_synth->moveToThread(home);
    }
    ~QtVoice() override { delete m_synth.data(); }

    void say(const QString& text, const QString& language, std::function<void()> then) override
    {
        silence();
        if (!available()) {
            m_log(QStringLiteral("speech engine not ready · %1 characters in %2 "
                                 "not read")
                      .arg(text.size())
                      .arg(language));
            if (then)
                then();
            return;
        }
        chooseVoice(language);
        m_log(QStringLiteral("speaking %1 characters in %2")
                  .arg(text.size())
                  .arg(m_synth->locale().name()));
        m_done = std::move(then);
        m_spoke = false;
        m_synth->say(text);
        if (m_synth->state() == QTextToSpeech::Error)
            finish();
    }

    void silence() override
    {
        settle();
        m_done = {};
        if (m_synth && m_synth->state() == QTextToSpeech::Speaking) {
            m_synth->stop(QTextToSpeech::BoundaryHint::Immediate);
            m_log(QStringLiteral("voice stopped"));
        }
    }

    bool available() const override { return m_synth && m_synth->state() != QTextToSpeech::Error; }

    bool speaking() const override
    {
        return m_synth && m_synth->state() == QTextToSpeech::Speaking;
    }

private:
    // On the voice's thread: the engine becomes the application's child, so
    // that it goes before the application does.
    void settle()
    {
        if (m_synth && !m_synth->parent() && QCoreApplication::instance() &&
            QCoreApplication::instance()->thread() == m_synth->thread())
            m_synth->setParent(QCoreApplication::instance());
    }

    // The engine's voice for the locale, else the one it has.
    void chooseVoice(const QString& language)
    {
        const QLocale wanted(QString(language).replace(u'-', u'_'));
        QLocale use = m_default;
        for (const QLocale& locale : m_synth->availableLocales()) {
            if (locale.language() == wanted.language()) {
                use = locale;
                break;
            }
        }
        if (use != m_synth->locale())
            m_synth->setLocale(use);
    }

    void stateChanged(QTextToSpeech::State state)
    {
        if (state == QTextToSpeech::Speaking) {
            m_spoke = true;
            return;
        }
        // the ready of a stop comes before the next utterance speaks
        if (state == QTextToSpeech::Error || (state == QTextToSpeech::Ready && m_spoke))
            finish();
    }

    void finish()
    {
        m_spoke = false;
        auto done = std::move(m_done);
        m_done = {};
        if (done)
            done();
    }

    std::function<void(const QString&)> m_log;
    QPointer<QTextToSpeech> m_synth; // a child of the application once settled
    QLocale m_default;               // the engine's own, for languages it has no voice for
    std::function<void()> m_done;    // run once when the current utterance ends
    bool m_spoke = false;            // the current utterance has begun
};

class QtSpeech final : public VoiceApi
{
public:
    QStringList engines() const override { return QTextToSpeech::availableEngines(); }
    Voice* voice(QThread* home, std::function<void(const QString&)> log) override
    {
        const QStringList installed = engines();
        if (installed.isEmpty())
            return nullptr;
        return new QtVoice(installed.first(), home, std::move(log));
    }
};

QtSpeech speech;

} // namespace

OMBRY_MODULE_ENTRY(speech, VoiceApi, speech)
