// The notch controller: the axes a gesture catches and lets go, the owners'
// events, the touch failsafe and the hover's pause while a gesture runs.

#include "base/Format.h"
#include "base/Log.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "pills/StageCenter.h"
#include "platform/Haptics.h"
#include "settings/ModeRules.h"
#include "shell/NotchController.h"
#include "shell/RailDriver.h"
#include "shell/gestures/GestureHub.h"
#include "shell/gestures/GestureLook.h"
#include "ui/MT.h"

#include <algorithm>
#include <set>

void NotchController::catchAxes(const std::vector<GestureAxis>& axes)
{
    using Key = NotchMotion::Key;
    const auto moving = [this](Key k) {
        const NotchMotion::Axis& a = m_motion->axis(k);
        return !a.held && !a.settled();
    };
    std::vector<Key> keys;
    for (GestureAxis axis : axes) {
        switch (axis) {
        case GestureAxis::spin:
            if (hub().coasting()) {
                m_motion->catchAxes({Key::spin});
                hub().hooks.haptic(Haptics::Pattern::levelChange, MT::DetentAxis::turn);
                hub().finishTurn();
            }
            break;
        case GestureAxis::swipeX:
            if (!m_look->ghostLocked() && moving(Key::swipeX)) {
                keys.push_back(Key::swipeX);
                m_caught.insert(axis);
            }
            break;
        case GestureAxis::page:
        case GestureAxis::slosh: {
            const Key k = axis == GestureAxis::page ? Key::page : Key::slosh;
            if (moving(k)) {
                keys.push_back(k);
                m_caught.insert(axis);
            }
            break;
        }
        case GestureAxis::rail:
            if (!(m_rail && m_rail->active) &&
                std::any_of(NotchMotion::railAxes.begin(), NotchMotion::railAxes.end(), moving)) {
                keys.insert(keys.end(), NotchMotion::railAxes.begin(), NotchMotion::railAxes.end());
                m_railCaught = true;
            }
            break;
        }
    }
    std::erase_if(keys, [&](Key k) { return !moving(k); });
    if (keys.empty())
        return;
    m_motion->catchAxes(keys);
    Log::line("[gesture]", QStringLiteral("caught %1 axes").arg(keys.size()));
}

void NotchController::releaseCaught(GestureOwner except)
{
    std::set<GestureAxis> rest = m_caught;
    switch (except) {
    case GestureOwner::volume:
        rest.erase(GestureAxis::slosh);
        break;
    case GestureOwner::skip:
        rest.erase(GestureAxis::swipeX);
        break;
    case GestureOwner::pager:
        rest.erase(GestureAxis::page);
        break;
    case GestureOwner::turntable:
        rest.erase(GestureAxis::spin);
        break;
    default:
        break;
    }
    if (!rest.empty())
        hub().settleCaught(rest);
    m_caught.clear();
}

void NotchController::ownerEvent(const OwnerEvent& event, double t)
{
    const GestureOwner owner = ownerOf(event);
    const auto* began = std::get_if<OwnerEvents::Began>(&event);
    const auto* changed = std::get_if<OwnerEvents::Changed>(&event);
    if (began)
        releaseCaught(owner);
    if (owner == GestureOwner::rail) {
        if (began || changed) {
            if (began)
                beginRail();
            if (rail().active) {
                rail().hRaw += began ? began->dy : changed->dy;
                rail().apply();
            }
        } else if (const auto* ended = std::get_if<OwnerEvents::Ended>(&event)) {
            endRail(ended->vy, std::nullopt);
        } else {
            endRail(0, m_railFrom);
        }
        return;
    }
    if (owner == GestureOwner::stage) {
        const auto* ended = std::get_if<OwnerEvents::Ended>(&event);
        if (!ended)
            return;
        const int step = ended->vx < 0 ? -1 : 1;
        Log::line("[gesture]", QStringLiteral("stage cycle %1").arg(step));
        if (m_stage)
            m_stage->cycle(step);
    } else {
        if (began)
            Log::line("[gesture]", Format::str("%s began (%+.0f, %+.0f)", qPrintable(toRaw(owner)),
                                               began->dx, began->dy));
        if (owner == GestureOwner::pager && !ModeRules::pages(OmbryModes::current()))
            return;
        hub().handle(event, t);
        const bool ends = std::holds_alternative<OwnerEvents::Ended>(event) ||
                          std::holds_alternative<OwnerEvents::Cancelled>(event);
        if (!(ends && (owner == GestureOwner::volume || owner == GestureOwner::skip)))
            return;
    }
    if (!m_state->expanded())
        quietIntent();
}

void NotchController::releaseCaughtRail()
{
    if (!m_railCaught || (m_rail && m_rail->active))
        return;
    m_railCaught = false;
    rail().begin(m_state->notchSize().height(), !m_state->expanded());
    endRail(0, std::nullopt);
}

void NotchController::fingersLifted(const std::optional<OwnerEvent>& event)
{
    releaseCaughtRail();
    if (!event)
        hub().settleCaught(std::nullopt);
    else if (!m_caught.empty())
        hub().settleCaught(m_caught);
    m_caught.clear();
}

void NotchController::armTouchFailsafe()
{
    m_touchWork.cancel();
    if (!m_arbiter.touching)
        return;
    // not slowed: it stands for an end the platform lost
    m_touchWork = m_queue->after(1.5, this, [this] {
        if (!m_arbiter.touching)
            return;
        m_arbiter.touching = false;
        m_motion->retarget(NotchMotion::Key::touch, 0, MT::live(MT::touchSpring));
        releaseCaughtRail();
        if (!m_caught.empty())
            hub().settleCaught(m_caught);
        m_caught.clear();
        Log::line("[gesture]", QStringLiteral("touch failsafe"));
        gestureChanged();
    });
}

void NotchController::discreteGesture()
{
    m_gestureEndedAt = now();
    if (m_state->expanded())
        m_hoverOpenAt.reset();
    else
        quietIntent();
    if (!m_gestureBusy)
        scheduleResume();
}

void NotchController::gestureChanged()
{
    const bool owned =
        m_arbiter.active ? m_arbiter.owner != GestureOwner::passThrough : m_arbiter.touching;
    const bool busy = owned || m_arbiter.forceActive ||
                      (m_arbiter.pinchOwner != GestureOwner::none &&
                       m_arbiter.pinchOwner != GestureOwner::passThrough) ||
                      (m_rail && m_rail->active) || m_mouseOnShape || m_forcePeeking;
    const bool next = busy || m_holdPeeking;
    if (next == m_gestureBusy)
        return;
    m_gestureBusy = next;
    updateHit(pointerLocation());
    m_suspendWork.cancel();
    if (!next) {
        m_gestureEndedAt = now();
        scheduleResume();
    }
}

void NotchController::scheduleResume()
{
    m_suspendWork.cancel();
    // just after the hover's gesture window closes, not slowed
    m_suspendWork = m_queue->after(0.25 + 0.01, this, [this] {
        const std::optional<HoverGeometry> g = geometry();
        if (!g)
            return;
        apply(m_intent.feed(std::nullopt, now(), *g), *g);
    });
}
