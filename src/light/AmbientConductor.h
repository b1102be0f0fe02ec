#pragma once

#include <QObject>
#include <QTimer>
#include <QUuid>

#include <optional>

enum class AmbientPhase { off, waking, playing, embers, sleeping };
QString toRaw(AmbientPhase phase);

// The phase machine of the light: fed with playback and the time, it says
// whether the light wakes, plays, glows on as embers or sleeps.
struct ConductorCore
{
    struct Edge
    {
        bool spark = false; // playback has just started
        bool pause = false; // playback has just paused
        bool operator==(const Edge&) const = default;
    };

    AmbientPhase phase = AmbientPhase::off;
    std::optional<double> deadline; // media clock; present while waking or embers
    double waking = 0.6;            // seconds
    double embers = 8;              // seconds

    Edge input(bool hasSource, bool playing, double now);
    // The timed step: applies when the deadline has come.
    void step(double now);
    bool operator==(const ConductorCore&) const = default;
};

// Decides which light layers may run: they stop when nobody can see the
// notch, when nothing plays, and under reduced motion or low power.
class AmbientConductor : public QObject
{
    Q_OBJECT
public:
    explicit AmbientConductor(QObject* parent = nullptr);

    AmbientPhase phase() const { return m_phase; }
    bool lit() const { return m_lit; }
    bool auraLive() const { return m_auraLive; }
    bool spectrumLive() const { return m_spectrumLive; }
    bool interiorLive() const { return m_interiorLive; }
    bool rimLive() const { return m_rimLive; }
    bool antsLive() const { return m_antsLive; }
    bool visible() const { return m_visible; }
    QUuid playSpark() const { return m_playSpark; }
    QUuid pauseEvent() const { return m_pauseEvent; }
    bool charging() const { return m_charging; }
    bool chargeLive() const { return m_chargeLive; }
    const ConductorCore& core() const { return m_core; }

    void setPlayback(bool hasSource, bool playing);
    void setVisible(bool visible);
    void setCharging(bool on);

    // Tests: the media clock the conductor reads.
    std::function<double()> clock;

signals:
    void phaseChanged();
    void litChanged();
    void auraLiveChanged();
    void spectrumLiveChanged();
    void interiorLiveChanged();
    void rimLiveChanged();
    void antsLiveChanged();
    void visibleChanged();
    void playSparkChanged();
    void pauseEventChanged();
    void chargingChanged();
    void chargeLiveChanged();
    void changed();

private:
    void publish();
    void schedule();
    void fire();
    double now() const;

    AmbientPhase m_phase = AmbientPhase::off;
    bool m_lit = false;
    bool m_auraLive = false;
    bool m_spectrumLive = false;
    bool m_interiorLive = false;
    bool m_rimLive = false;
    bool m_antsLive = false;
    bool m_visible = true;
    QUuid m_playSpark = QUuid::createUuid();
    QUuid m_pauseEvent = QUuid::createUuid();
    bool m_charging = false;
    bool m_chargeLive = false;
    ConductorCore m_core;
    QTimer m_work; // the armed timed step
    bool m_hasSource = false;
    bool m_playing = false;
};
