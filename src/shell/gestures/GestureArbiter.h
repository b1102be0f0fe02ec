#pragma once

#include "notch/NotchState.h"
#include "shell/gestures/Disposition.h"
#include "shell/gestures/GestureTypes.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

// One trackpad scroll event as the controller hands it to the arbiter.
struct ScrollSample
{
    GesturePhase phase = GesturePhase::none;
    GesturePhase momentum = GesturePhase::none; // none outside momentum
    double dx = 0;                              // points, in the direction of the fingers
    double dy = 0;
    bool precise = false; // a trackpad
    double t = 0;         // seconds
    QPointF location;     // panel points, top-left origin
    bool option = false;
};

// The notch as the arbiter sees it for one event. Rects are in panel points;
// an absent rect contains nothing.
struct GestureContext
{
    int state = 0; // 0 closed, 1 closed with a peek showing or coming, 2 open
    bool tall = false;
    NotchState::Tab tab = NotchState::Tab::home;
    std::optional<QRectF> mediaZone; // the music hero of the open notch
    std::optional<QRectF> artRect;   // the hero artwork
    double notchMidX = 320;
    double notchW = 185;
    bool gridAtTop = true;
    bool gridScrollable = false;
    bool gridAtBottom = true;
    bool hasTrack = false;
    bool canScrub = false;
    bool railFlung = false;
    bool adoptable = false; // a fresh hover open may still be adopted
    std::optional<QRectF> stripRect;
    bool stageBusy = false;
};

// What one scroll sample produced.
struct ArbiterOutput
{
    Disposition disposition = Disposition::pass;
    std::optional<OwnerEvent> event;
    std::vector<GestureAxis> catchAxes;
    std::optional<bool> touch; // true: fingers came down; false: they lifted
    bool adopted = false;      // took a control of a fresh hover open's strip
};

struct PinchOutput
{
    Disposition disposition = Disposition::pass;
    std::optional<PinchEvent> event;
};

// Gives every trackpad gesture on the notch exactly one owner, decided once
// from its first points of movement, and routes the rest of it there.
struct GestureArbiter
{
    GestureOwner owner = GestureOwner::none; // of the current or last scroll gesture
    bool locked = false;                     // the owner is decided
    bool active = false;                     // between began and the end
    bool committed = false;                  // the last gesture ended with one of ours
    QPointF sum;                             // summed deltas since began
    QPointF start;
    bool option = false; // at began
    VelocityEMA vel;
    GestureOwner pinchOwner = GestureOwner::none;
    bool magActive = false;
    bool rotActive = false;
    double sumMag = 0;
    double sumRot = 0; // degrees
    // Force-touch state that the controller's pressure routing keeps here.
    bool forceActive = false;
    bool pinned = false;
    std::optional<double> pressStart;
    bool forceTracking = false;
    double lastQ = 0;
    bool touching = false; // fingers rest on the trackpad (since a may-begin)

    ArbiterOutput scroll(const ScrollSample& sample, const GestureContext& context);
    PinchOutput pinch(PinchKind kind, GesturePhase phase, double value, const QPointF& at,
                      const GestureContext& context);
    bool busy() const;

    static double forceQ(double pressure, int stage, double transition);
    // true horizontal, false vertical, none while undecided
    static std::optional<bool> lock(const QPointF& sum);
    static std::vector<GestureAxis> catchList(bool railFlung);

private:
    void accumulate(const ScrollSample& sample);
    void decide(const GestureContext& context, ArbiterOutput& out);
    std::optional<GestureOwner> openOwner(bool horizontal, const GestureContext& context,
                                          ArbiterOutput& out) const;
    std::optional<GestureOwner> closedOwner(bool horizontal, const GestureContext& context) const;
    bool rightOfCamera(const GestureContext& context) const;
};
