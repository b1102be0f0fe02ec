#pragma once

#include "base/WorkQueue.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AskModel;
class Speaker;

// The spoken mode of the ask bar: the microphone takes a question, a pause
// sends it, the answer is read aloud and the microphone listens again. It
// never listens on a call and never reads aloud on a call or under the veil.
class Talk : public QObject
{
    Q_OBJECT
public:
    struct Phase
    {
        enum class Kind { waiting, off, listening, thinking, speaking };
        Kind kind = Kind::off;
        std::optional<QString> text; // waiting: why, or what to do

        static Phase waiting(std::optional<QString> text = {}) { return {Kind::waiting, text}; }
        static Phase off() { return {}; }
        static Phase listening() { return {Kind::listening}; }
        static Phase thinking() { return {Kind::thinking}; }
        static Phase speaking() { return {Kind::speaking}; }
        bool operator==(const Phase&) const = default;
    };

    // The microphone as the voice uses it; every field filled by shared().
    struct Mic
    {
        std::function<bool()> listening;
        std::function<void(const QString& locale, std::function<void(const QString&)>)> toggle;
        std::function<void()> stop;
        std::function<std::optional<QString>()> problem;
    };

    struct Services
    {
        std::function<bool()> onCall;     // a call is in progress
        std::function<bool()> micMuted;   // the application's mute holds
        std::function<bool()> veiled;     // the veil has a reason
        std::function<AskModel*()> model; // the ask bar's
        std::function<void()> resize;     // the ask bar's frame follows
        std::function<void()> send;       // sends the model's question
        std::function<QString(const QString&, const QString&)> voiceLanguage; // (text, fallback)
        Mic mic;
        Speaker* speaker = nullptr;
        WorkQueue* queue = nullptr;     // none: the main queue
        std::function<double()> slowmo; // empty: 1
    };

    // clang-format off
    static inline const QString kGoOn = QStringLiteral("Tap the circle, or hold the notch, to go on");
    static inline const QString kCallRefusal = QStringLiteral("You're on a call — type your question; the answer stays on screen");
    static inline const QString kMutedRefusal = QStringLiteral("The mic is muted by Ombry");
    static inline const QString kNothingHeard = QStringLiteral("Nothing heard — tap the circle or hold the notch to talk");
    static inline const QString kTypeCode = QStringLiteral("Type your six-digit code below");
    static inline const QString kCard = QStringLiteral("A card is on screen: tap it to confirm — nothing is written by voice");
    static inline const QString kVeiled = QStringLiteral("Someone may be looking or listening: the answer is not read aloud");
    static inline const QString kVoiceOff = QStringLiteral("Voice off: the answer is on screen");
    // clang-format on
    // The waits, in seconds at normal speed.
    static constexpr double settle = 1.3;
    static constexpr double quietWait = 7;

    static Talk& shared();
    explicit Talk(Services services, QObject* parent = nullptr);
    ~Talk() override;

    const Phase& phase() const { return m_phase; }
    const QString& heard() const { return m_heard; }
    const std::optional<QString>& silent() const { return m_silent; }
    bool voiceOn() const { return m_voiceOn; }
    // The strip's status line.
    QString line() const;

    void listen();
    void end();
    void sending();
    void answered();
    bool wantsVoice() const;
    void circle();
    void toggleVoice();

signals:
    void phaseChanged();
    void heardChanged();
    void silentChanged();
    void voiceOnChanged();
    void changed();

private:
    void grew(const QString& text, int turn);
    void arm(double quiet);
    void settled();
    void quiet();
    void spoke();
    void nextTurn();
    void cancelTimers();
    void showAnswer();
    double scaled(double seconds) const;
    WorkQueue& queue() const;
    void setPhase(const Phase& phase);
    void setHeard(const QString& heard);
    void setSilent(const std::optional<QString>& silent);

    Services m_services;
    Phase m_phase;
    QString m_heard;
    std::optional<QString> m_silent;
    bool m_voiceOn = true; // not stored: every launch starts with the voice on
    WorkItem m_settleWork;
    WorkItem m_quietWork;
    int m_session = 0; // the listening turn; results of an earlier one are dropped
};
