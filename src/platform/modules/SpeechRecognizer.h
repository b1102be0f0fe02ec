#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// Speech to text on the machine itself (pocketsphinx with the Debian model,
// in a module loaded on first use), never through a server. One recogniser decodes one utterance at
// a time; it is not shared between threads, and the dictation runs it on a worker.
class SpeechRecognizer
{
public:
    // The one rate the recogniser takes: 16 kHz, one channel, 16-bit samples.
    static constexpr int sampleRate = 16000;

    virtual ~SpeechRecognizer() = default;

    // A recogniser for `locale` ("en-US"); none for a language without an
    // installed model, a model that does not load, or without the module.
    static std::unique_ptr<SpeechRecognizer> create(const QString& locale);
    // Whether create() would find a model for `locale` and the module,
    // without loading either.
    static bool supports(const QString& locale);

    struct Heard
    {
        QString text;       // the best transcription so far, whole
        bool ended = false; // the speaker stopped: the text is final
    };

    // Starts a new utterance.
    virtual bool begin() = 0;
    // Decodes 16 kHz mono samples; the transcription so far.
    virtual Heard feed(const int16_t* samples, std::size_t count) = 0;
    // Ends the utterance; its final transcription.
    virtual QString finish() = 0;

protected:
    SpeechRecognizer() = default;
};
