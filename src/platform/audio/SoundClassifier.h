#pragma once

#include "platform/audio/AudioBuffer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Sound classes heard in a mono stream, fed buffer by buffer. One session
// keeps its own windows; it is used by one thread at a time.
class SoundClassifier
{
public:
    // One analysis window: every label of the vocabulary with its confidence, 0…1.
    using Window = std::map<QString, double>;

    // How sessions are made and what they know. The system's factory is the
    // only place a backend plugs in; tests replace it.
    struct Factory
    {
        // A session whose windows overlap by `overlap` (0…1); none when no
        // classifier can be made.
        std::function<std::unique_ptr<SoundClassifier>(double overlap)> create;
        // Every label the classifier knows; empty without one.
        std::function<QStringList()> labels;
    };

    virtual ~SoundClassifier() = default;

    // The factory in force. Debian packages no sound classifier: the system's
    // gives no session and no labels.
    static Factory& factory();
    static Factory systemFactory();

    static std::unique_ptr<SoundClassifier> create(double overlap);
    static QStringList labels();
    // Whether a session can be made here.
    static bool available();

    // Analyses one mono buffer that starts at `frame` of the stream; the
    // windows it completed, oldest first.
    virtual std::vector<Window> analyze(const AudioBuffer& mono, qint64 frame) = 0;

protected:
    SoundClassifier() = default;
};
