#include "Tovo/talk/Talk.h"

#include "Tovo/ask/AskBar.h"
#include "Tovo/ask/AskModel.h"
#include "Tovo/ask/Dictation.h"
#include "Tovo/talk/Speaker.h"
#include "Tovo/talk/TalkRules.h"
#include "base/Log.h"
#include "privacy/CallBar.h"
#include "privacy/MicMute.h"
#include "privacy/VeilCenter.h"
#include "ui/MT.h"

#include <QCoreApplication>

#include <utility>

Talk& Talk::shared()
{
    static Talk* talk = [] {
        Dictation* d = &Dictation::shared();
        Services s{
            .onCall = [] { return CallBar::shared().call().has_value(); },
            .micMuted = [] { return MicMute::shared().holding(); },
            .veiled = [] { return !VeilCenter::shared().reasons().empty(); },
            .model = [] { return &AskBar::shared().model(); },
            .resize = [] { AskBar::shared().resize(); },
            .send = [] { AskBar::shared().model().send(); },
            .voiceLanguage = &TalkRules::voiceLanguage,
            .mic = {.listening = [d] { return d->listening(); },
                    .toggle =
                        [d](const QString& locale, std::function<void(const QString&)> onText) {
                            d->toggle(locale, std::move(onText));
                        },
                    .stop = [d] { d->stop(); },
                    .problem = [d] { return d->problem(); }},
            .speaker = &Speaker::shared(),
            .slowmo = [] { return MT::slowmo(); },
        };
        return new Talk(std::move(s), QCoreApplication::instance());
    }();
    return *talk;
}

Talk::Talk(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

Talk::~Talk()
{
    cancelTimers();
}

QString Talk::line() const
{
    switch (m_phase.kind) {
    case Phase::Kind::waiting:
        return m_phase.text.value_or(kGoOn);
    case Phase::Kind::off:
        return {};
    case Phase::Kind::listening:
        return m_heard.isEmpty() ? QStringLiteral("Listening… speak")
                                 : QStringLiteral("Listening…");
    case Phase::Kind::thinking:
        return QStringLiteral("Thinking…");
    case Phase::Kind::speaking:
        return QStringLiteral("Speaking — tap the circle to stop");
    }
    return {};
}

bool Talk::wantsVoice() const
{
    return m_phase.kind != Phase::Kind::off && !m_services.onCall() && !m_services.veiled() &&
           m_voiceOn;
}

void Talk::listen()
{
    cancelTimers();
    m_services.speaker->silence();
    std::optional<QString> refusal;
    if (m_services.onCall())
        refusal = kCallRefusal;
    else if (m_services.micMuted())
        refusal = kMutedRefusal;
    if (refusal) {
        m_services.mic.stop();
        setPhase(Phase::waiting(refusal));
        return;
    }
    setHeard({});
    setPhase(Phase::listening());
    // the answer is spoken a few seconds on: its engine starts meanwhile
    if (wantsVoice())
        m_services.speaker->prepare();
    const int turn = ++m_session;
    if (!m_services.mic.listening()) {
        AskModel* model = m_services.model();
        m_services.mic.toggle(model->voiceLocale(),
                              [this, turn](const QString& text) { grew(text, turn); });
    }
    arm(quietWait);
}

void Talk::grew(const QString& text, int turn)
{
    if (m_phase.kind != Phase::Kind::listening || turn != m_session)
        return;
    setHeard(text);
    m_quietWork.cancel();
    m_settleWork.cancel();
    m_settleWork = queue().after(scaled(settle), this, [this] { settled(); });
}

void Talk::arm(double quiet)
{
    m_quietWork.cancel();
    m_quietWork = queue().after(scaled(quiet), this, [this] { this->quiet(); });
}

void Talk::quiet()
{
    m_quietWork = {};
    if (m_phase.kind != Phase::Kind::listening || !m_heard.isEmpty())
        return;
    const QString message = m_services.mic.problem().value_or(kGoOn);
    cancelTimers();
    m_services.mic.stop();
    setPhase(Phase::waiting(message));
}

void Talk::settled()
{
    m_settleWork.cancel(); // the circle sends before the pause is over
    m_settleWork = {};
    if (m_phase.kind != Phase::Kind::listening)
        return;
    m_services.mic.stop();
    const QString question = m_heard.trimmed();
    if (question.isEmpty()) {
        setPhase(Phase::waiting(kNothingHeard));
        return;
    }
    m_services.model()->setQuestion(question);
    // the ask model calls sending() and answered() around its post
    m_services.send();
}

void Talk::sending()
{
    cancelTimers();
    m_services.mic.stop();
    m_services.speaker->silence();
    setSilent({});
    setPhase(Phase::thinking());
}

void Talk::showAnswer()
{
    m_services.model()->setShowText(true);
    m_services.resize();
}

void Talk::answered()
{
    if (m_phase.kind == Phase::Kind::off)
        return;
    AskModel& model = *m_services.model();
    if (model.phase().kind != AskModel::Phase::Kind::answered) {
        setPhase(model.needCode() ? Phase::waiting(kTypeCode) : Phase::waiting());
        return;
    }
    std::optional<QString> silent;
    if (m_services.onCall())
        silent = TalkRules::kOnCall;
    else if (m_services.veiled())
        silent = kVeiled;
    else if (!m_voiceOn)
        silent = kVoiceOff;
    if (silent) {
        setSilent(silent);
        showAnswer();
        nextTurn();
        return;
    }
    TalkRules::Spoken said = TalkRules::spoken(model.answer(), model.spoken());
    if (said.text.isEmpty()) {
        nextTurn();
        return;
    }
    if (said.cut)
        showAnswer();
    const QString language = m_services.voiceLanguage(said.text, model.voiceLocale());
    setPhase(Phase::speaking());
    if (said.cut)
        said.text += u' ' + TalkRules::restOnScreen(language);
    m_services.speaker->say(said.text, language, [this] { spoke(); });
}

void Talk::spoke()
{
    if (m_phase.kind == Phase::Kind::speaking)
        nextTurn();
}

void Talk::nextTurn()
{
    if (m_services.model()->proposal())
        setPhase(Phase::waiting(kCard));
    else
        listen();
}

void Talk::circle()
{
    switch (m_phase.kind) {
    case Phase::Kind::off:
    case Phase::Kind::thinking:
        return;
    case Phase::Kind::listening:
        if (!m_heard.isEmpty()) {
            settled();
            return;
        }
        cancelTimers();
        m_services.mic.stop();
        setPhase(Phase::waiting(kGoOn));
        return;
    case Phase::Kind::waiting:
    case Phase::Kind::speaking:
        listen();
        return;
    }
}

void Talk::toggleVoice()
{
    m_voiceOn = !m_voiceOn;
    emit voiceOnChanged();
    emit changed();
    if (m_voiceOn || m_phase.kind != Phase::Kind::speaking)
        return;
    m_services.speaker->silence();
    showAnswer();
    nextTurn();
}

void Talk::end()
{
    cancelTimers();
    m_services.mic.stop();
    m_services.speaker->silence();
    setPhase(Phase::off());
    setHeard({});
    setSilent({});
}

void Talk::cancelTimers()
{
    m_settleWork.cancel();
    m_quietWork.cancel();
    m_settleWork = {};
    m_quietWork = {};
}

double Talk::scaled(double seconds) const
{
    return seconds * (m_services.slowmo ? m_services.slowmo() : 1.0);
}

WorkQueue& Talk::queue() const
{
    return m_services.queue ? *m_services.queue : WorkQueue::main();
}

void Talk::setPhase(const Phase& phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    static const char* const names[] = {"waiting", "off", "listening", "thinking", "speaking"};
    Log::line("[talk]", QStringLiteral("phase ") + QLatin1String(names[int(phase.kind)]) +
                            (phase.text ? QStringLiteral(": ") + *phase.text : QString()));
    emit phaseChanged();
    emit changed();
}

void Talk::setHeard(const QString& heard)
{
    if (m_heard == heard)
        return;
    m_heard = heard;
    emit heardChanged();
    emit changed();
}

void Talk::setSilent(const std::optional<QString>& silent)
{
    if (m_silent == silent)
        return;
    m_silent = silent;
    emit silentChanged();
    emit changed();
}
