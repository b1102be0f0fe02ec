#pragma once

#include "platform/audio/AudioBuffer.h"

#include <QString>

#include <functional>
#include <memory>

// Recognition requests over one on-machine recogniser (SpeechRecognizer):
// audio goes in from any thread without waiting and is decoded, one request
// at a time, on the service's own worker thread, which also reports the
// results. A request's results end with one final result; after cancel()
// it reports nothing more.
class SpeechService
{
public:
    struct Result
    {
        QString text;        // the whole text of the request so far
        bool final = false;  // the request is over
        bool failed = false; // it ended on an error
    };
    using OnResult = std::function<void(const Result&)>;

    class Request
    {
    public:
        virtual ~Request() = default;
        // Queues one buffer for decoding; never waits on the decoder.
        virtual void append(const AudioBuffer& buffer) = 0;
        // No more audio: the request ends with a final result.
        virtual void endAudio() = 0;
        // Ends the request with no further result.
        virtual void cancel() = 0;

    protected:
        Request() = default;
    };

    virtual ~SpeechService() = default;

    // The service for `locale` ("en-US"); none without an installed model or
    // the module. The model loads on the service's worker.
    static std::unique_ptr<SpeechService> create(const QString& locale);

    // Begins a request, ending any earlier one unheard.
    virtual std::shared_ptr<Request> begin(OnResult onResult) = 0;

protected:
    SpeechService() = default;
};
