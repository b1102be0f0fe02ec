#pragma once

#include "Desk/audio/HeadRules.h"
#include "base/WorkQueue.h"
#include "pills/NotePill.h"
#include "platform/HeadMotionSource.h"

#include <QObject>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class Defaults;

// A nod acts on the pill that shows as a click would, a shake dismisses it.
// Motion is followed only while an actionable pill shows, the switch is on,
// access is granted and headphones that sense motion are the output.
class HeadNod : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        Defaults* settings = nullptr;       // none: the standard settings
        std::function<bool()> headphonesOn; // empty: AudioDevices::headphonesOn
        std::function<void()> tapCurrent;   // empty: the pill queue's
        std::function<void()> dismiss;      // empty: the pill queue's
        std::function<void(const NotePill&, double seconds)> offer; // empty: the pill queue
        WorkQueue* queue = nullptr;  // the prompt's stop; none: the main queue
        std::function<double()> now; // s; empty: Clock::now
    };

    static constexpr double keep = 2;    // s of samples kept
    static constexpr double quiet = 1.5; // s after a gesture with none taken
    static constexpr double askFor = 3;  // s the updates run for the prompt

    static HeadNod& shared();
    // The motion source comes from HeadMotionSource's factory.
    explicit HeadNod(Services services, QObject* parent = nullptr);
    ~HeadNod() override;

    // The pill queue's hook: whether the pill that shows now is actionable.
    void pill(bool actionable);
    // The "head.on" switch turned on.
    void turnOn();

    bool armed() const { return m_armed; }
    const std::vector<HeadSample>& samples() const { return m_samples; }

private:
    void arm();
    void sample(const HeadMotionUpdate& update);
    double now() const;

    Services m_services;
    std::unique_ptr<HeadMotionSource> m_manager;
    std::vector<HeadSample> m_samples; // oldest first, at most the last 2 s
    std::optional<HeadAttitude> m_reference;
    bool m_armed = false;
    double m_quietUntil = -std::numeric_limits<double>::infinity();
    WorkItem m_askStop;
};
