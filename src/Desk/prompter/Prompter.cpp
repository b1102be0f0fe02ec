#include "Desk/prompter/Prompter.h"

#include "Desk/audio/MicFeed.h"
#include "Desk/audio/SpeechAccess.h"
#include "Desk/audio/Transcriber.h"
#include "Desk/prompter/PrompterEditor.h"
#include "Desk/prompter/PrompterPanel.h"
#include "base/Defaults.h"
#include "base/Graphemes.h"
#include "base/Guarded.h"
#include "platform/modules/LanguageGuess.h"
#include "privacy/VeilShyPanel.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace {

const QString kSinkKey = QStringLiteral("prompter");

// The move's animation; none under reduced motion.
std::optional<MT::Anim> moving(const MT::Anim& token)
{
    if (MT::reduceMotion())
        return std::nullopt;
    return MT::anim(token);
}

} // namespace

QString Prompter::cantFollow(const QString& language)
{
    const QString name = language == QLatin1String("fr")   ? QStringLiteral("French")
                         : language == QLatin1String("ar") ? QStringLiteral("Arabic")
                                                           : QStringLiteral("English");
    return QStringLiteral("This computer can't follow ") + name +
           QStringLiteral(" on its own — use ‹ › to move");
}

std::function<QString()>& Prompter::language()
{
    static std::function<QString()> hook;
    return hook;
}

Prompter& Prompter::shared()
{
    static QPointer<Prompter> instance;
    if (!instance)
        instance = new Prompter({}, QCoreApplication::instance());
    return *instance;
}

Prompter::Prompter(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_services.microphone = m_services.microphone.filledFrom(&MicAccess::status, &MicAccess::ask);
    m_services.speech = m_services.speech.filledFrom(&SpeechAccess::status, &SpeechAccess::ask);
    if (!m_services.showPanel)
        m_services.showPanel = [] { PrompterPanel::shared().show(); };
    if (!m_services.showEditor)
        m_services.showEditor = [] { PrompterEditor::show(); };
}

Prompter::~Prompter()
{
    if (m_transcriber)
        stop();
}

QString Prompter::storedText() const
{
    const Defaults& settings = m_services.settings ? *m_services.settings : Defaults::standard();
    return settings.string(kKey).value_or(QString());
}

void Prompter::toolTapped()
{
    if (m_listening) {
        m_services.showPanel();
        return;
    }
    if (!storedText().trimmed().isEmpty()) {
        start();
        return;
    }
    m_services.showEditor();
}

void Prompter::start()
{
    stop();
    setScript(PrompterRules::script(storedText()));
    setPosition(0, std::nullopt);
    setProblem(std::nullopt);
    if (m_script.shown.isEmpty()) {
        m_services.showEditor();
        return;
    }
    m_services.showPanel();
    switch (m_services.microphone.status()) {
    case AccessStatus::notDetermined:
        m_services.microphone.ask(guarded(this, [this](bool granted) {
            if (granted)
                askSpeech();
            else
                setProblem(kMicrophone);
        }));
        return;
    case AccessStatus::authorized:
        askSpeech();
        return;
    case AccessStatus::denied:
    case AccessStatus::restricted:
        setProblem(kMicrophone);
        return;
    }
}

void Prompter::askSpeech()
{
    switch (m_services.speech.status()) {
    case AccessStatus::notDetermined:
        m_services.speech.ask(guarded(this, [this](bool granted) {
            if (granted)
                listen();
            else
                setProblem(kSpeech);
        }));
        return;
    case AccessStatus::authorized:
        listen();
        return;
    case AccessStatus::denied:
    case AccessStatus::restricted:
        setProblem(kSpeech);
        return;
    }
}

QString Prompter::chooseLanguage(const QString& text) const
{
    const QString head = Graphemes::first(text, guessFrom);
    const std::optional<QString> guessed =
        m_services.guess ? m_services.guess(head) : LanguageGuess::shared().dominant(head);
    for (const char* code : {"fr", "ar", "en"})
        if (guessed == QLatin1String(code))
            return *guessed;
    if (m_services.preferred)
        return m_services.preferred();
    return language() ? language()() : QStringLiteral("en");
}

void Prompter::listen()
{
    const QString lang = chooseLanguage(storedText());
    std::shared_ptr<Transcriber> t =
        m_services.transcriber ? m_services.transcriber(lang) : Transcriber::make(lang);
    if (!t) {
        setProblem(cantFollow(lang));
        return;
    }
    m_consumed = 0;
    const Transcriber* which = t.get();
    t->onGiveUp = guarded(this, [this, which] { gaveUp(which); });
    t->start(guarded(this, &Prompter::heard));
    MicFeed& feed = m_services.feed ? *m_services.feed : MicFeed::shared();
    if (!feed.add(kSinkKey, false, [t](const AudioBuffer& buffer) { t->append(buffer); })) {
        t->stop();
        setProblem(kNoMicrophone);
        return;
    }
    m_transcriber = std::move(t);
    setListening(true);
}

void Prompter::heard(const QString& text, bool final)
{
    if (!m_listening)
        return;
    const QStringList all = PrompterRules::words(text);
    // the recogniser revised its text: only words beyond what is left are new
    m_consumed = std::min(m_consumed, int(all.size()));
    const QStringList fresh = all.mid(m_consumed);
    m_consumed = final ? 0 : int(all.size());
    const int p = PrompterRules::advance(m_script.keys, m_position, fresh);
    if (p != m_position)
        setPosition(p, moving(MT::prompterFollow));
}

void Prompter::nudge(int delta)
{
    const std::vector<PrompterRules::Range> lines =
        PrompterRules::lines(m_script.shown, PrompterRules::width);
    if (lines.empty())
        return;
    const int i = PrompterRules::line(m_position, lines);
    const int target = std::clamp(i + delta, 0, int(lines.size()) - 1);
    setPosition(lines[std::size_t(target)].lower, moving(MT::prompterNudge));
}

void Prompter::stop()
{
    MicFeed& feed = m_services.feed ? *m_services.feed : MicFeed::shared();
    feed.remove(kSinkKey);
    if (m_transcriber) {
        m_transcriber->stop();
        m_transcriber.reset();
    }
    setListening(false);
}

// The transcriber stopped after failing again and again: the microphone
// closes and the panel says so, rather than claiming to follow.
void Prompter::gaveUp(const Transcriber* which)
{
    if (!m_transcriber || m_transcriber.get() != which)
        return;
    stop();
    setProblem(kGaveUp);
}

void Prompter::setScript(const PrompterRules::Script& script)
{
    if (m_script == script)
        return;
    m_script = script;
    emit scriptChanged();
}

void Prompter::setPosition(int position, std::optional<MT::Anim> anim)
{
    if (m_position == position)
        return;
    m_position = position;
    m_positionAnim = anim;
    emit positionChanged();
}

void Prompter::setListening(bool listening)
{
    if (m_listening == listening)
        return;
    m_listening = listening;
    emit listeningChanged();
}

void Prompter::setProblem(const std::optional<QString>& problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit problemChanged();
}
