#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// The speech decoder's face in libombry_sphinx.so: pocketsphinx over one
// model. The core keeps where the models are and when an utterance ends.
struct SpeechApi
{
    static constexpr int version = 1;

    // One loaded model decoding one utterance at a time; not shared between threads.
    class Decoder
    {
    public:
        virtual bool startUtterance() = 0;
        virtual void endUtterance() = 0;
        // Decodes 16 kHz mono samples; whether the speaker is speaking now.
        virtual bool process(const int16_t* samples, std::size_t count) = 0;
        // The best transcription of the utterance so far.
        virtual QString hypothesis() const = 0;
        virtual ~Decoder() = default;
    };

    enum class Failure { none, settings, model };
    struct Opened
    {
        std::unique_ptr<Decoder> decoder; // none on a failure
        Failure failure = Failure::none;
    };
    // The acoustic model folder, language model and dictionary, encoded for
    // the file system.
    virtual Opened open(const QByteArray& hmm, const QByteArray& lm,
                        const QByteArray& dict) const = 0;

    virtual ~SpeechApi() = default;
};
