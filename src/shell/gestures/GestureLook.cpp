#include "shell/gestures/GestureLook.h"

#include <algorithm>

double TurnBase::time(double spinAngle) const
{
    return std::clamp(seconds + 0.4 * (spinAngle - spin), 0.0, std::max(duration, 0.0));
}

GestureLook::GestureLook(QObject* parent)
    : QObject(parent)
{}

namespace {

template <typename T, typename Signal>
void store(GestureLook* look, T& field, const T& value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    emit(look->*signal)();
    emit look->changed();
}

} // namespace

void GestureLook::setGhostLocked(bool locked)
{
    store(this, m_ghostLocked, locked, &GestureLook::ghostLockedChanged);
}

void GestureLook::setGhostDir(double dir)
{
    store(this, m_ghostDir, dir, &GestureLook::ghostDirChanged);
}

void GestureLook::setGhostSettled(bool settled)
{
    store(this, m_ghostSettled, settled, &GestureLook::ghostSettledChanged);
}

void GestureLook::setGhostOpacity(double opacity)
{
    store(this, m_ghostOpacity, opacity, &GestureLook::ghostOpacityChanged);
}

void GestureLook::setGhostRestart(bool restart)
{
    store(this, m_ghostRestart, restart, &GestureLook::ghostRestartChanged);
}

void GestureLook::setSloshTilt(double tilt)
{
    store(this, m_sloshTilt, tilt, &GestureLook::sloshTiltChanged);
}

void GestureLook::setSysLevel(double level)
{
    store(this, m_sysLevel, level, &GestureLook::sysLevelChanged);
}

void GestureLook::setVolRoute(const VolumeRoute& route)
{
    store(this, m_volRoute, route, &GestureLook::volRouteChanged);
}

void GestureLook::setVolMuted(bool muted)
{
    store(this, m_volMuted, muted, &GestureLook::volMutedChanged);
}

void GestureLook::setRingOn(bool on)
{
    store(this, m_ringOn, on, &GestureLook::ringOnChanged);
}

void GestureLook::setTurn(const std::optional<TurnBase>& turn)
{
    store(this, m_turn, turn, &GestureLook::turnChanged);
}
