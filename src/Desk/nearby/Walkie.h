#pragma once

#include "platform/audio/AudioBuffer.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ClipRecorder;

// Hold to talk: records the microphone for one peer while the card's button
// is down, and hands a clip long enough to the Nearby model.
class Walkie : public QObject
{
    Q_OBJECT
public:
    using Sink = std::function<void(const AudioBuffer&)>;

    struct Services
    {
        // The microphone feed's add and remove; false when it cannot start.
        std::function<bool(const QString& key, bool builtInOnly, Sink sink)> add;
        std::function<void(const QString& key)> remove;
        std::function<void(const QString& clip, double seconds, const QString& to)> sendClip;
        // Where clips are made; empty: a private folder made once per run.
        QString folder;
    };

    static constexpr double shortest = 0.6; // s; anything shorter is dropped

    static Walkie& shared();
    explicit Walkie(const Services& services, QObject* parent = nullptr);
    ~Walkie() override;

    const std::optional<QString>& talkingTo() const { return m_talkingTo; }

    void press(const QString& peer);
    void release();

    // A private 0700 folder under the runtime folder, made on first use.
    static QString clipFolder();

signals:
    void talkingToChanged();

private:
    void setTalkingTo(const std::optional<QString>& peer);

    Services m_services;
    std::optional<QString> m_talkingTo;
    std::unique_ptr<ClipRecorder> m_recorder;
};
