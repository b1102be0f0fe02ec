#pragma once

#include "media/VolumeRoute.h"

#include <QObject>

#include <optional>

// Where a turntable scrub started.
struct TurnBase
{
    double seconds = 0;  // track position
    double spin = 0;     // spin angle reference, degrees
    double duration = 0; // track length, seconds

    // The track time for a spin angle: 0.4 s per degree, kept on the track.
    double time(double spinAngle) const;
    bool operator==(const TurnBase&) const = default;
};

// What the content gestures show beyond the motion axes: the skip ghost, the
// liquid's tilt, the level and output of the vial, the turntable ring. Views
// animate its changes with the token of the gesture that made them.
class GestureLook : public QObject
{
    Q_OBJECT
public:
    explicit GestureLook(QObject* parent = nullptr);

    bool ghostLocked() const { return m_ghostLocked; }
    void setGhostLocked(bool locked);
    double ghostDir() const { return m_ghostDir; } // +1 towards the right, -1 the left
    void setGhostDir(double dir);
    bool ghostSettled() const { return m_ghostSettled; }
    void setGhostSettled(bool settled);
    double ghostOpacity() const { return m_ghostOpacity; }
    void setGhostOpacity(double opacity);
    bool ghostRestart() const { return m_ghostRestart; }
    void setGhostRestart(bool restart);
    double sloshTilt() const { return m_sloshTilt; }
    void setSloshTilt(double tilt);
    double sysLevel() const { return m_sysLevel; }
    void setSysLevel(double level);
    const VolumeRoute& volRoute() const { return m_volRoute; }
    void setVolRoute(const VolumeRoute& route);
    // The output is muted: the vial tells it from a level of 0.
    bool volMuted() const { return m_volMuted; }
    void setVolMuted(bool muted);
    bool ringOn() const { return m_ringOn; }
    void setRingOn(bool on);
    const std::optional<TurnBase>& turn() const { return m_turn; }
    void setTurn(const std::optional<TurnBase>& turn);

signals:
    void ghostLockedChanged();
    void ghostDirChanged();
    void ghostSettledChanged();
    void ghostOpacityChanged();
    void ghostRestartChanged();
    void sloshTiltChanged();
    void sysLevelChanged();
    void volRouteChanged();
    void volMutedChanged();
    void ringOnChanged();
    void turnChanged();
    void changed();

private:
    bool m_ghostLocked = false; // a ghost of the previous cover shows
    double m_ghostDir = 0;
    bool m_ghostSettled = false; // the new cover settled behind the ghost
    double m_ghostOpacity = 1;
    bool m_ghostRestart = false; // a skip back now restarts the track
    double m_sloshTilt = 0;      // -4..4 divided by the slosh amount
    double m_sysLevel = 0.5;     // 0..1
    VolumeRoute m_volRoute;
    bool m_volMuted = false;
    bool m_ringOn = false;
    std::optional<TurnBase> m_turn;
};
