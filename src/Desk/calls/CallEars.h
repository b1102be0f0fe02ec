#pragma once

#include "Desk/audio/LevelBox.h"
#include "Desk/audio/MicAccess.h"
#include "Desk/audio/TranscriberSlot.h"
#include "Desk/calls/CallRules.h"
#include "Desk/phone/PhoneEvent.h"
#include "base/WorkQueue.h"
#include "pills/NotePill.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Defaults;
class QTimer;
class Transcriber;

// The help during a call: the talk meter, the user's names heard while away
// or muted, the other side's transcript and the call's notes. Nothing is
// recorded: audio goes to level meters and the transcriber only.
class CallEars : public QObject
{
    Q_OBJECT
public:
    using Sink = std::function<void(const AudioBuffer&)>;
    // The call under way, as the call bar sees it.
    struct Call
    {
        QString name; // the app's name as shown to the user
        QString bundle;
        qint32 pid = 0;
        bool operator==(const Call&) const = default;
    };
    using Access = AccessHooks;
    struct Services
    {
        Defaults* settings = nullptr; // none: the standard settings
        // The microphone and the call's sound under a key; empty: MicFeed and SystemAudio.
        std::function<bool(const QString& key, Sink sink)> addMic;
        std::function<void(const QString& key)> removeMic;
        std::function<bool(const QString& key, Sink sink)> addSystem;
        std::function<void(const QString& key)> removeSystem;
        std::function<void()> probeSystem;
        // A transcriber for a language; empty: Transcriber::make.
        std::function<std::shared_ptr<Transcriber>(const QString& language)> transcriber;
        Access microphone;           // empty parts: MicAccess
        Access speech;               // empty parts: SpeechAccess
        std::function<bool()> muted; // the app holds the microphone muted; empty: mutedNow()
        std::function<void(PhoneEvent, const QString& title, const QString& body)> tell;
        std::function<void(const NotePill&, double seconds)> offer;
        // The to-dos of a call's lines, handed back on the GUI thread.
        std::function<void(QList<CallLine> lines, std::function<void(QStringList)> done)> makeTodos;
        std::function<QString()> fullName;
        std::function<QString()> language; // the user's own language; empty: Prompter::language()
        std::function<QDateTime()> now;
        WorkQueue* queue = nullptr; // none: the main queue
        bool timer = true;          // a real 0.25 s tick; tests call tickNow()
        // The subtitles and tips; empty until they are built.
        std::function<void(const QString& from)> subtitlesBegin;
        std::function<void(const QString& text, bool final)> subtitlesHeard;
        std::function<void()> subtitlesEnd;
        std::function<void()> callStarted;
    };

    static constexpr double tickEvery = 0.25;
    static constexpr int doneWords = 40;
    static constexpr double namePause = 30;
    static constexpr double awayAfter = 12;
    static constexpr double followUpAfter = 5;

    static CallEars& shared();
    // The user's full name from the password database: the gecos field up
    // to its first comma; empty when there is none.
    static QString fullUserName();
    // Whether the app holds the microphone muted; the Desk's setup fills it.
    static std::function<bool()>& mutedNow();
    explicit CallEars(Services services, QObject* parent = nullptr);
    ~CallEars() override;

    // From the call bar when the call under way changed.
    void callChanged(const std::optional<Call>& call);
    // Asks the permissions the helps need, then probes the call's sound.
    void prepare();
    // The names listened for, read afresh.
    QStringList names() const;
    // From the "call.notes" pill.
    void startNotes();
    // One 0.25 s step of the meter.
    void tickNow();

    const std::optional<Call>& call() const { return m_call; }
    const TalkMeter& meter() const { return m_meter; }
    bool micOn() const { return m_micOn; }
    bool sysOn() const { return m_sysOn; }
    bool ticking() const { return m_ticking; }
    bool notesOn() const { return m_notesOn; }
    const QList<CallLine>& notes() const { return m_notes; }
    const QStringList& todos() const { return m_todos; }
    const QString& todosTitle() const { return m_todosTitle; }
    std::shared_ptr<Transcriber> themTranscriber() const { return m_themSlot->get(); }
    std::shared_ptr<Transcriber> meTranscriber() const { return m_meSlot->get(); }

    // The other side's text, from its transcriber.
    void heardThem(const QString& text, bool final);

signals:
    void todosChanged();

private:
    bool setting(const char* key) const;
    QString text(const char* key) const;
    bool namesOn() const;
    QDateTime now() const;
    QString userLanguage() const;
    bool muted() const;
    WorkQueue& queue() const;
    void offer(const NotePill& pill, double seconds) const;
    void begin();
    void end(const Call& call);
    void addSystem();
    void startThem();
    void startTick();
    void stopTick();
    void nameHeard(const QString& name);
    void followUp(const QString& name, const QString& callName);
    void notesGo(bool mic, bool speech);
    void gaveUp(TranscriberSlot& slot, const Transcriber* which);

    Services m_services;
    std::optional<Call> m_call;
    QDateTime m_began;
    TalkMeter m_meter;
    // shared with the audio threads' sinks, which may outlive a session briefly
    std::shared_ptr<LevelBox> m_micLevel = std::make_shared<LevelBox>();
    std::shared_ptr<LevelBox> m_sysLevel = std::make_shared<LevelBox>();
    std::shared_ptr<TranscriberSlot> m_themSlot = std::make_shared<TranscriberSlot>();
    std::shared_ptr<TranscriberSlot> m_meSlot = std::make_shared<TranscriberSlot>();
    QTimer* m_tick = nullptr;
    bool m_ticking = false;
    bool m_micOn = false;
    bool m_sysOn = false;
    int m_themConsumed = 0;
    QString m_themDone;
    QString m_themNow;
    QDateTime m_lastNameAt;
    QDateTime m_lastMicTalk;
    bool m_notesOn = false;
    QList<CallLine> m_notes;
    QStringList m_todos;
    QString m_todosTitle;
    bool m_saidNoSpeech = false;
    quint64 m_session = 0; // which session a delayed follow-up belongs to
    WorkItem m_followUp;   // the name's second pill and the phone, 5 s later
};
