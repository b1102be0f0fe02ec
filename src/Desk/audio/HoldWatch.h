#pragma once

#include "Desk/audio/SoundWatch.h"
#include "Desk/phone/PhoneEvent.h"
#include "base/WorkQueue.h"
#include "pills/NotePill.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// While the user waits on hold, the sound classifier listens to what this
// computer plays and says when a voice has replaced the music, in a pill and
// on the phone. It runs until stopped, for at most 90 minutes.
class HoldWatch : public QObject
{
    Q_OBJECT
public:
    using Sink = SoundWatch::Sink;
    struct Services
    {
        // What plays, under a key; empty: SystemAudio.
        std::function<bool(const QString& key, Sink sink)> addSystem;
        std::function<void(const QString& key)> removeSystem;
        WorkQueue* queue = nullptr; // the 90-minute stop; none: the main queue
        std::function<void(const NotePill&, double seconds)> offer; // empty: the pill queue
        std::function<void(PhoneEvent, const QString& title, const QString& body)> tell;
        std::function<std::optional<QString>()> callName; // empty: the call bar's call
    };

    static constexpr double stopAfter = 5400; // s
    static constexpr double windowSeconds = 0.5;

    static HoldWatch& shared();
    explicit HoldWatch(Services services, QObject* parent = nullptr);
    ~HoldWatch() override;

    // The "On hold" tool: starts a watch, or stops the one that runs.
    void toolTapped();
    // Silent; also the pill's tap and the mode's stop.
    void stop();

    bool watching() const { return m_watching; }

signals:
    void watchingChanged();

private:
    void setWatching(bool watching);
    void pickedUp();
    void say(const QString& title, const QString& line, NotePill::Tint tint) const;
    void offer(const NotePill& pill, double seconds) const;
    WorkQueue& queue() const;

    Services m_services;
    std::unique_ptr<SoundWatch> m_watch; // the classifier fed with what plays
    WorkItem m_stopWork;
    bool m_watching = false;
};
