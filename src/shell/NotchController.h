#pragma once

#include "pills/TovoPills.h"
#include "shell/HoverIntent.h"
#include "shell/NotchPanel.h"
#include "shell/ShellDoctor.h"
#include "shell/gestures/GestureArbiter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class AmbientConductor;
class Ambience;
class Battery;
class DropFX;
class GestureBridge;
class GestureHub;
class GestureLook;
class NotchMotion;
class NotchRootView;
class NotchState;
class NowPlaying;
class PointerField;
class QGraphicsScene;

class RailDriver;
class Shelf;
class SystemVolume;

// The owner of the notch: it creates every model the notch views read, the
// panel and its scene, places the panel on its screen, keeps it healthy and
// routes the pointer to the one owner of each gesture.
class NotchController final : public QObject, public AlertHost, public GestureRouter
{
    Q_OBJECT
public:
    NotchController();
    ~NotchController() override;

    void start();
    void modeChanged();

    // ---- placement ----
    void reposition();
    void displaysChanged();
    void doctor(const QString& why);
    std::vector<ShellProblem> shellProblems() const;

    // ---- geometry and hit region, panel coordinates ----
    std::optional<QRectF> liveShapeRect() const;
    void updateHit(const QPointF& global);
    // The drawn outline, for a desktop that cannot blend the panel's clear pixels.
    void updateVisibleShape();

    // ---- AlertHost ----
    bool alertCanShow() const override;

    // ---- GestureRouter ----
    void handle(const PointerEvent& event, bool local) override;
    Disposition routeScroll(const QWheelEvent& event, const QPointF& at) override;
    Disposition routePinch(const QNativeGestureEvent& event, PinchKind kind, const QPointF& at) override;
    Disposition routePressure(const QEvent& event) override;
    void routeMouse(const QMouseEvent& event, const QPointF& at) override;

    GestureHub& hub();
    RailDriver& rail();

    NotchState& state() const { return *m_state; }
    NotchMotion& motion() const { return *m_motion; }
    NotchPanel& panel() const { return *m_panel; }
    QScreen* screen() const { return m_screen; }
    bool shellHidden() const { return m_shellHidden; }
    bool followsPointer() const { return m_followsPointer; }

    // The launch options, read once from the environment.
    static const QHash<QString, QString>& env();
    static std::optional<double> envNumber(const QString& name);

private:
    void reofferHost();
    std::optional<QRectF> screenFrame() const;

    // models, in the order the views receive them
    NotchState* m_state;
    NowPlaying* m_nowPlaying;
    Shelf* m_shelf;
    NotchMotion* m_motion;
    PointerField* m_pointer;
    DropFX* m_dropFX;
    Ambience* m_ambience;
    AmbientConductor* m_conductor;
    Battery* m_battery;
    GestureBridge* m_bridge;
    GestureLook* m_look;
    SystemVolume* m_systemVolume;
    std::unique_ptr<GestureHub> m_hub;              // created on first use
    std::unique_ptr<RailDriver> m_rail;             // created on first use
    bool m_volumeShowing = false;

    // the window
    QGraphicsScene* m_scene;
    NotchRootView* m_root;
    std::unique_ptr<NotchPanel> m_panel;
    QPointer<QScreen> m_screen;

    // hover and gestures
    HoverIntent m_intent;
    GestureArbiter m_arbiter;
    bool m_gestureBusy = false;

    // launch options
    std::optional<double> m_openAfter;
    std::optional<double> m_closeAfter;
    std::optional<double> m_demoFileField;

    // placement
    bool m_shellHidden = false;
    bool m_followsPointer = false;
    bool m_alertOut = false;
    bool m_takesMouse = false;                      // the pointer is over the live shape
    QTimer m_settleSoon;                            // 0.25 s after a screen change
    QTimer m_settleLate;                            // 1.5 s after it, then the doctor
};
