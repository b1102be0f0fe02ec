#pragma once

#include "base/WorkQueue.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AudioInput;
class QThread;
class SpeechRecognizer;

// The microphone as text for the ask bar, recognised on this machine only:
// at most 30 s at a time, every transcription handed to the caller whole,
// and one sentence when it cannot start.
class Dictation : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        std::function<bool()> micMuted; // the application's microphone mute holds
        std::function<std::unique_ptr<AudioInput>()> input;
        // whether a recogniser for the locale can be made, without making it;
        // none: the recogniser made answers
        std::function<bool(const QString& locale)> speaks;
        // made on the worker: loading a model takes a few hundred milliseconds
        std::function<std::unique_ptr<SpeechRecognizer>(const QString& locale)> recognizer;
        WorkQueue* queue = nullptr; // the 30 s stop; none: the main queue
    };

    static Dictation& shared();
    explicit Dictation(Services services, QObject* parent = nullptr);
    ~Dictation() override;

    static inline const QString kMuted = QStringLiteral("Mic is muted by Ombry");
    static inline const QString kNoLanguage =
        QStringLiteral("Dictation isn't available for this language");
    static inline const QString kNoMicrophone = QStringLiteral("No microphone");
    static inline const QString kDidNotStart = QStringLiteral("The microphone didn't start");
    // The longest a dictation listens, in seconds.
    static constexpr double limit = 30;

    bool listening() const { return m_listening; }
    const std::optional<QString>& problem() const { return m_problem; }

    // Stops when listening; else starts for `locale` ("en-US"). `onText` gets
    // the whole transcription so far on the GUI thread, once per result.
    void toggle(const QString& locale, std::function<void(const QString&)> onText);
    // Closes the microphone; only cancels the pending stop when not listening.
    void stop();

signals:
    void listeningChanged();
    void problemChanged();

private:
    void begin(const QString& locale);
    void decode(quint64 run, const QString& locale);
    void refused(quint64 run);
    void deliver(quint64 run, const QString& text, bool final);
    void setListening(bool listening);
    void setProblem(const std::optional<QString>& problem);

    Services m_services;
    bool m_listening = false;
    std::optional<QString> m_problem;
    std::function<void(const QString&)> m_onText;
    std::unique_ptr<AudioInput> m_input;
    std::unique_ptr<SpeechRecognizer> m_recognizer;
    std::unique_ptr<QThread> m_worker; // decodes while listening; joined by stop()
    std::atomic<bool> m_halt{false};
    quint64 m_run = 0; // results of an earlier run are dropped
    WorkItem m_stopWork;
};
