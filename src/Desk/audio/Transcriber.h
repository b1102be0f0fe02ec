#pragma once

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/SpeechService.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// Speech to text on this machine, without end: one recognition request at a
// time, every partial text handed to the owner on the GUI thread, a request
// closed after 50 s and the next opened, and a new request after every final
// result or failure, backing off when the recogniser keeps failing at once.
// Made and owned through a shared pointer; the owner calls stop() before
// letting go.
class Transcriber : public std::enable_shared_from_this<Transcriber>
{
public:
    // The whole text of the current request so far; `final` closes it, and
    // the next call starts again from nothing.
    using OnText = std::function<void(const QString& text, bool final)>;

    struct Services
    {
        // The recogniser for a locale; empty: the machine's own.
        std::function<std::unique_ptr<SpeechService>(const QString& locale)> engine;
        std::function<double()> clock; // seconds; empty: the media clock
        // Runs `begin` after `seconds` on any thread; empty: a timer on the GUI thread.
        std::function<void(double seconds, std::function<void()> begin)> after;
    };

    static constexpr double rollAfter = 50;   // s before a request is closed
    static constexpr double quickFailure = 2; // s: a failure sooner is a quick one
    static constexpr int mostQuickFailures = 5;

    // "fr" gives "fr-FR", "ar" "ar-SA", any other code "en-US".
    static QString locale(const QString& language);
    // A stopped transcriber for `language`; none when the machine has no
    // recogniser for it.
    static std::shared_ptr<Transcriber> make(const QString& language, Services services = {});

    ~Transcriber();

    // Told on the GUI thread when it stops after too many quick failures.
    std::function<void()> onGiveUp;

    // GUI thread: starts listening; `onText` receives the texts.
    void start(OnText onText);
    // Any thread, never waits: feeds one buffer to the current request.
    void append(const AudioBuffer& buffer);
    // GUI thread: no text is delivered after it, pending or not.
    void stop();

    Transcriber(std::unique_ptr<SpeechService> engine, Services services);

private:
    using Request = std::shared_ptr<SpeechService::Request>;

    void begin(quint64 run);
    void later(double seconds, quint64 run);
    void roll(const Request& request);
    void heard(const QString& text, bool final, bool failed, quint64 request);
    void toOwner(quint64 run, std::function<void()> call);
    double now() const;

    std::unique_ptr<SpeechService> m_engine;
    Services m_services;
    OnText m_onText; // set by start() before any request

    std::mutex m_lock;       // every field below
    Request m_request;       // the current request, or none
    quint64 m_requestId = 0; // its number; 0 with none
    quint64 m_lastId = 0;
    quint64 m_run = 0; // grows at every start and stop: older texts and restarts are void
    double m_started = -1e18;
    QString m_lastText;
    bool m_stopped = true;
    int m_quickFailures = 0;
};
