#include "Desk/calls/CallEars.h"

#include "Desk/audio/AudioBits.h"
#include "Desk/audio/SpeechAccess.h"
#include "Desk/audio/Transcriber.h"
#include "Desk/prompter/Prompter.h"
#include "Desk/prompter/PrompterRules.h"
#include "base/Defaults.h"
#include "base/Guarded.h"
#include "base/TextFold.h"

#include <QTimer>

namespace {

CallEars::Sink sinkOf(std::shared_ptr<LevelBox> level, std::shared_ptr<TranscriberSlot> slot)
{
    return [level = std::move(level), slot = std::move(slot)](const AudioBuffer& buffer) {
        level->raise(AudioBits::db(buffer));
        slot->append(buffer);
    };
}

QString callName(const std::optional<CallEars::Call>& call)
{
    return call && !call->name.isEmpty() ? call->name : QStringLiteral("the call");
}

NotePill namePill(const QString& name, const QString& line, bool muted)
{
    return {.id = QStringLiteral("call.name"),
            .title = QStringLiteral("They said “%1”").arg(CallRules::titled(name)),
            .line = line,
            .symbol = QStringLiteral("person.wave.2.fill"),
            .tint = NotePill::Tint::amber,
            .action = NotePill::Action::of(muted ? NotePill::Action::Kind::micUnmute
                                                 : NotePill::Action::Kind::none),
            .rank = 3,
            .keepText = true};
}

} // namespace

CallEars::CallEars(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_services.microphone = m_services.microphone.filledFrom(&MicAccess::status, &MicAccess::ask);
    m_services.speech = m_services.speech.filledFrom(&SpeechAccess::status, &SpeechAccess::ask);
    m_began = now();
    m_lastMicTalk = m_began;
}

CallEars::~CallEars()
{
    if (m_call)
        end(*m_call);
}

std::function<bool()>& CallEars::mutedNow()
{
    static std::function<bool()> hook;
    return hook;
}

QString CallEars::userLanguage() const
{
    if (m_services.language)
        return m_services.language();
    return Prompter::language() ? Prompter::language()() : QStringLiteral("en");
}

bool CallEars::muted() const
{
    const std::function<bool()>& hook = m_services.muted ? m_services.muted : mutedNow();
    return hook && hook();
}

QDateTime CallEars::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

WorkQueue& CallEars::queue() const
{
    return m_services.queue ? *m_services.queue : WorkQueue::main();
}

bool CallEars::setting(const char* key) const
{
    const Defaults& d = m_services.settings ? *m_services.settings : Defaults::standard();
    return d.boolOr(QLatin1String(key), false);
}

QString CallEars::text(const char* key) const
{
    const Defaults& d = m_services.settings ? *m_services.settings : Defaults::standard();
    return d.string(QLatin1String(key)).value_or(QString());
}

QStringList CallEars::names() const
{
    const Defaults& d = m_services.settings ? *m_services.settings : Defaults::standard();
    if (const std::optional<QString> listed = d.string(QStringLiteral("calls.names")))
        return CallRules::names(*listed);
    return CallRules::names(
        CallRules::firstName(m_services.fullName ? m_services.fullName() : QString()));
}

bool CallEars::namesOn() const
{
    return setting("calls.name") && !names().isEmpty();
}

void CallEars::offer(const NotePill& pill, double seconds) const
{
    if (m_services.offer)
        m_services.offer(pill, seconds);
}

void CallEars::callChanged(const std::optional<Call>& call)
{
    if (!call) {
        if (const std::optional<Call> ended = std::exchange(m_call, std::nullopt))
            end(*ended);
        return;
    }
    const bool fresh = !m_call;
    m_call = call;
    if (!fresh)
        return;
    begin();
    if (m_services.callStarted)
        m_services.callStarted();
}

void CallEars::prepare()
{
    const auto probe = [this] {
        if (m_services.probeSystem)
            m_services.probeSystem();
    };
    const auto speech = [this, probe] {
        if (m_services.speech.status() == AccessStatus::notDetermined)
            m_services.speech.ask([probe](bool) { probe(); });
        else
            probe();
    };
    if (m_services.microphone.status() == AccessStatus::notDetermined)
        m_services.microphone.ask([speech](bool) { speech(); });
    else
        speech();
}

void CallEars::begin()
{
    ++m_session;
    m_began = now();
    m_meter = {};
    m_notes.clear();
    m_notesOn = false;
    m_themConsumed = 0;
    m_themDone.clear();
    m_themNow.clear();
    m_lastMicTalk = m_began;
    m_lastNameAt = {};
    m_saidNoSpeech = false;

    const bool meter = setting("calls.meter");
    const bool named = namesOn();
    const QString subtitles = text("calls.subtitles");
    if (meter || named || !subtitles.isEmpty())
        addSystem();
    if ((meter || named) && m_services.microphone.status() == AccessStatus::authorized &&
        !m_micOn && m_services.addMic)
        m_micOn = m_services.addMic(QStringLiteral("call"), sinkOf(m_micLevel, m_meSlot));
    if (named || !subtitles.isEmpty())
        startThem();
    if (!subtitles.isEmpty() && m_services.subtitlesBegin)
        m_services.subtitlesBegin(subtitles);
    startTick();
    if (setting("calls.todos"))
        offer({.id = QStringLiteral("call.notes"),
               .title = QStringLiteral("Notes for this call?"),
               .line = QStringLiteral("Tap to start · tell them first · nothing is recorded"),
               .symbol = QStringLiteral("checklist"),
               .action = NotePill::Action::of(NotePill::Action::Kind::callNotes),
               .rank = 2,
               .keepText = true},
              15);
}

void CallEars::addSystem()
{
    if (!m_sysOn && m_services.addSystem)
        m_sysOn = m_services.addSystem(QStringLiteral("call"), sinkOf(m_sysLevel, m_themSlot));
}

void CallEars::startThem()
{
    if (m_themSlot->get() || m_services.speech.status() != AccessStatus::authorized)
        return;
    QString language = text("calls.subtitles");
    if (language.isEmpty())
        language = userLanguage();
    const std::shared_ptr<Transcriber> t =
        m_services.transcriber ? m_services.transcriber(language) : Transcriber::make(language);
    if (!t) {
        if (!std::exchange(m_saidNoSpeech, true))
            offer({.id = QStringLiteral("call.speech"),
                   .title = QStringLiteral("This computer can't recognise %1 on its own")
                                .arg(CallRules::languageName(language)),
                   .line = QStringLiteral("Nothing is sent to be recognised elsewhere"),
                   .symbol = QStringLiteral("waveform.slash"),
                   .tint = NotePill::Tint::amber,
                   .rank = 1,
                   .keepText = true},
                  8);
        return;
    }
    const Transcriber* which = t.get();
    t->onGiveUp = guarded(this, [this, which] { gaveUp(*m_themSlot, which); });
    t->start(guarded(this, &CallEars::heardThem));
    m_themSlot->put(t);
    addSystem();
    startTick();
}

void CallEars::gaveUp(TranscriberSlot& slot, const Transcriber* which)
{
    // a later start in this call makes a new one
    if (slot.get().get() == which)
        slot.take();
}

void CallEars::startTick()
{
    if (m_ticking || (!m_sysOn && !m_micOn))
        return;
    m_ticking = true;
    if (!m_services.timer)
        return;
    m_tick = new QTimer(this);
    m_tick->setInterval(int(tickEvery * 1000));
    m_tick->setTimerType(Qt::PreciseTimer);
    connect(m_tick, &QTimer::timeout, this, &CallEars::tickNow);
    m_tick->start();
}

void CallEars::stopTick()
{
    m_ticking = false;
    delete std::exchange(m_tick, nullptr);
}

void CallEars::tickNow()
{
    if (!m_ticking)
        return;
    const float mic = m_micLevel->take();
    const float sys = m_sysLevel->take();
    if (m_micOn && CallRules::userTalks(m_meter.floor, mic, sys))
        m_lastMicTalk = now();
    if (!setting("calls.meter") || !m_micOn || !m_sysOn)
        return;
    m_meter.add(mic, sys, tickEvery);
    if (const std::optional<int> share = CallRules::warnShare(m_meter)) {
        m_meter.warned = true;
        offer({.id = QStringLiteral("call.meter"),
               .title = QStringLiteral("You've talked %1 % of this call").arg(*share),
               .line = QStringLiteral("Leave them room to answer"),
               .symbol = QStringLiteral("chart.bar.xaxis"),
               .tint = NotePill::Tint::amber,
               .rank = 2,
               .keepText = true},
              8);
    }
}

void CallEars::heardThem(const QString& text, bool final)
{
    if (!m_call)
        return;
    const QStringList words = PrompterRules::words(text);
    m_themConsumed = std::min(m_themConsumed, int(words.size()));
    const QStringList fresh = words.mid(m_themConsumed);
    m_themConsumed = final ? 0 : int(words.size());
    if (final) {
        m_themDone = CallRules::tail(m_themDone + QLatin1Char(' ') + text, doneWords);
        m_themNow.clear();
    } else {
        m_themNow = text;
    }
    if (namesOn()) {
        if (const std::optional<QString> name = CallRules::heardName(fresh, names()))
            nameHeard(*name);
    }
    if (!this->text("calls.subtitles").isEmpty() && m_services.subtitlesHeard)
        m_services.subtitlesHeard(text, final);
    if (m_notesOn && final)
        m_notes << CallLine{QStringLiteral("Them"), text};
}

void CallEars::nameHeard(const QString& name)
{
    const QDateTime t = now();
    if (m_lastNameAt.isValid() && m_lastNameAt.msecsTo(t) <= namePause * 1000)
        return;
    const bool muted = this->muted();
    if (!muted && (!m_micOn || m_lastMicTalk.msecsTo(t) <= awayAfter * 1000))
        return;
    m_lastNameAt = t;
    const QString line = muted ? QStringLiteral("You're muted · tap to unmute")
                               : QStringLiteral("Are you muted in %1?").arg(callName(m_call));
    offer(namePill(name, line, muted), 10);
    const quint64 session = m_session;
    const QString heardIn = callName(m_call);
    m_followUp = queue().after(followUpAfter, this, [this, session, name, heardIn] {
        if (session == m_session && m_call)
            followUp(name, heardIn);
    });
}

void CallEars::followUp(const QString& name, const QString& heardIn)
{
    const QString recent =
        CallRules::tail(TextFold::trimBlanks(m_themDone + QLatin1Char(' ') + m_themNow), 24);
    const bool muted = this->muted();
    if (!recent.isEmpty())
        offer(namePill(name, CallRules::tail(recent, 9), muted), 12);
    const QString last =
        muted ? QStringLiteral("You're muted.") : QStringLiteral("Go back to the call.");
    const QString body = recent.isEmpty() ? last : QStringLiteral("“%1”\n%2").arg(recent, last);
    if (m_services.tell)
        m_services.tell(PhoneEvent::name,
                        QStringLiteral("They said “%1” · %2").arg(CallRules::titled(name), heardIn),
                        body);
}

void CallEars::startNotes()
{
    if (!m_call || m_notesOn)
        return;
    const auto speech = guarded(this, [this](bool mic) {
        if (m_services.speech.status() == AccessStatus::notDetermined)
            m_services.speech.ask(
                guarded(this, [this, mic](bool granted) { notesGo(mic, granted); }));
        else
            notesGo(mic, m_services.speech.status() == AccessStatus::authorized);
    });
    if (m_services.microphone.status() == AccessStatus::notDetermined)
        m_services.microphone.ask([speech](bool granted) { speech(granted); });
    else
        speech(m_services.microphone.status() == AccessStatus::authorized);
}

void CallEars::notesGo(bool mic, bool speech)
{
    if (!m_call)
        return;
    if (!speech) {
        offer({.id = QStringLiteral("call.notes"),
               .title = QStringLiteral("Notes need Speech Recognition"),
               .line = QStringLiteral("Settings → Privacy & permissions"),
               .symbol = QStringLiteral("checklist"),
               .tint = NotePill::Tint::amber,
               .action = NotePill::Action::settingsPage(QStringLiteral("privacy")),
               .rank = 1,
               .keepText = true},
              8);
        return;
    }
    m_notesOn = true;
    startThem();
    if (mic) {
        if (!m_micOn && m_services.addMic)
            m_micOn = m_services.addMic(QStringLiteral("call"), sinkOf(m_micLevel, m_meSlot));
        if (!m_meSlot->get()) {
            const QString language = userLanguage();
            const std::shared_ptr<Transcriber> t = m_services.transcriber
                                                       ? m_services.transcriber(language)
                                                       : Transcriber::make(language);
            if (t) {
                const Transcriber* which = t.get();
                t->onGiveUp = guarded(this, [this, which] { gaveUp(*m_meSlot, which); });
                t->start(guarded(this, [this](const QString& text, bool final) {
                    if (final && m_notesOn)
                        m_notes << CallLine{QStringLiteral("Me"), text};
                }));
                m_meSlot->put(t);
            }
        }
    }
    startTick();
    offer({.id = QStringLiteral("call.notes"),
           .title = QStringLiteral("Taking notes"),
           .line = QStringLiteral("Only the words, in memory · the to-dos come at the end"),
           .symbol = QStringLiteral("checklist"),
           .rank = 1,
           .keepText = true},
          6);
}

void CallEars::end(const Call& call)
{
    stopTick();
    if (m_services.removeSystem)
        m_services.removeSystem(QStringLiteral("call"));
    if (m_services.removeMic)
        m_services.removeMic(QStringLiteral("call"));
    m_sysOn = false;
    m_micOn = false;
    for (const std::shared_ptr<TranscriberSlot>& slot : {m_themSlot, m_meSlot}) {
        if (const std::shared_ptr<Transcriber> t = slot->get())
            t->stop();
        slot->take();
    }
    if (m_services.subtitlesEnd)
        m_services.subtitlesEnd();
    const int n = CallRules::minutes(double(m_began.msecsTo(now())) / 1000);
    const QString title = QStringLiteral("Call with %1 · %2 min").arg(call.name).arg(n);
    if (setting("calls.meter")) {
        if (const std::optional<int> p = CallRules::summaryShare(m_meter))
            offer(
                {.id = QStringLiteral("call.meter"),
                 .title = title,
                 .line = QStringLiteral("You talked %1 % · they talked %2 %").arg(*p).arg(100 - *p),
                 .symbol = QStringLiteral("chart.bar.xaxis"),
                 .rank = 1,
                 .keepText = true},
                10);
    }
    if (!std::exchange(m_notesOn, false))
        return;
    const QList<CallLine> lines = std::exchange(m_notes, {});
    const auto done = guarded(this, [this, title](const QStringList& todos) {
        m_todos = todos;
        m_todosTitle = title;
        emit todosChanged();
        const qsizetype k = todos.size();
        if (k == 0)
            offer({.id = QStringLiteral("call.todos"),
                   .title = QStringLiteral("No to-do heard"),
                   .line = title,
                   .symbol = QStringLiteral("checklist"),
                   .rank = 1,
                   .keepText = true},
                  8);
        else
            offer({.id = QStringLiteral("call.todos"),
                   .title = k == 1 ? QStringLiteral("1 to-do from the call")
                                   : QStringLiteral("%1 to-dos from the call").arg(k),
                   .line = title + QStringLiteral(" · tap to see"),
                   .symbol = QStringLiteral("checklist"),
                   .action = NotePill::Action::of(NotePill::Action::Kind::callTodos),
                   .rank = 2,
                   .keepText = true},
                  20);
    });
    if (m_services.makeTodos)
        m_services.makeTodos(lines, done);
}
