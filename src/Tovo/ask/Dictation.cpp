#include "Tovo/ask/Dictation.h"

#include "base/Log.h"
#include "platform/audio/AudioInput.h"
#include "platform/audio/DictationAudio.h"
#include "platform/modules/SpeechRecognizer.h"
#include "privacy/MicMute.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <vector>

Dictation& Dictation::shared()
{
    static Dictation* dictation = new Dictation(
        {.micMuted = [] { return MicMute::shared().holding(); },
         .input = [] { return AudioInput::microphone(); },
         .speaks = [](const QString& locale) { return SpeechRecognizer::supports(locale); },
         .recognizer = [](const QString& locale) { return SpeechRecognizer::create(locale); }},
        QCoreApplication::instance());
    return *dictation;
}

Dictation::Dictation(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

Dictation::~Dictation()
{
    stop();
}

void Dictation::toggle(const QString& locale, std::function<void(const QString&)> onText)
{
    if (m_listening) {
        stop();
        return;
    }
    setProblem(std::nullopt);
    if (m_services.micMuted && m_services.micMuted()) {
        setProblem(kMuted);
        return;
    }
    // Linux asks no permission for speech recognition: the recogniser is local
    m_onText = std::move(onText);
    begin(locale);
}

void Dictation::begin(const QString& locale)
{
    if (m_services.speaks && !m_services.speaks(locale)) {
        setProblem(kNoLanguage);
        return;
    }
    std::unique_ptr<AudioInput> input = m_services.input ? m_services.input() : nullptr;
    if (!input || input->format().channels <= 0) {
        setProblem(kNoMicrophone);
        return;
    }
    switch (input->open()) {
    case AudioInput::Open::started:
        break;
    case AudioInput::Open::noSource:
        setProblem(kNoMicrophone);
        return;
    case AudioInput::Open::failed:
        input->close();
        setProblem(kDidNotStart);
        return;
    }
    m_input = std::move(input);
    m_halt = false;
    const quint64 run = ++m_run;
    m_worker.reset(QThread::create([this, run, locale] { decode(run, locale); }));
    m_worker->start();
    setListening(true);
    WorkQueue& queue = m_services.queue ? *m_services.queue : WorkQueue::main();
    m_stopWork = queue.after(limit, this, [this] { stop(); });
    Log::line("[dictation]", QStringLiteral("listening"));
}

// On the worker: the recogniser's model loads, then source → 16 kHz mono →
// recogniser, results posted to the GUI thread. The microphone's sound waits
// in its stream while the model loads.
void Dictation::decode(quint64 run, const QString& locale)
{
    m_recognizer = m_services.recognizer ? m_services.recognizer(locale) : nullptr;
    if (!m_recognizer || !m_recognizer->begin()) {
        QMetaObject::invokeMethod(
            this, [this, run] { refused(run); }, Qt::QueuedConnection);
        return;
    }
    DictationAudio path(m_input->format());
    std::vector<int16_t> frames;
    std::vector<int16_t> samples;
    QString said;
    const auto post = [this, run](const QString& text, bool final) {
        QMetaObject::invokeMethod(
            this, [this, run, text, final] { deliver(run, text, final); }, Qt::QueuedConnection);
    };
    while (!m_halt) {
        if (!m_input->read(frames)) {
            // the end of the sound, or of the stream, ends the utterance
            if (!m_halt)
                post(m_recognizer->finish(), true);
            return;
        }
        samples.clear();
        path.convert(frames, samples);
        if (samples.empty())
            continue;
        const SpeechRecognizer::Heard heard = m_recognizer->feed(samples.data(), samples.size());
        if (heard.ended) {
            post(heard.text, true);
            return;
        }
        if (heard.text != said) {
            said = heard.text;
            post(said, false);
        }
    }
}

void Dictation::refused(quint64 run)
{
    if (run != m_run || !m_listening)
        return;
    stop();
    setProblem(kNoLanguage);
}

void Dictation::deliver(quint64 run, const QString& text, bool final)
{
    if (run != m_run || !m_listening)
        return;
    if (!text.isEmpty() && m_onText)
        m_onText(text);
    if (final)
        stop();
}

void Dictation::stop()
{
    m_stopWork.cancel();
    if (!m_listening)
        return;
    m_halt = true;
    ++m_run;
    if (m_worker) {
        m_worker->wait();
        m_worker.reset();
    }
    m_input->close();
    m_input.reset();
    m_recognizer.reset();
    setListening(false);
    Log::line("[dictation]", QStringLiteral("stopped"));
}

void Dictation::setListening(bool listening)
{
    if (m_listening == listening)
        return;
    m_listening = listening;
    emit listeningChanged();
}

void Dictation::setProblem(const std::optional<QString>& problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit problemChanged();
}
