#pragma once

#include "base/WorkQueue.h"
#include "pills/NotePill.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

class MirrorCamera;
class MirrorView;
class QScreen;
class QWidget;

// Where the mirror hangs: the notch screen, the notch drawn on it and the
// notch's own panel, which stays above the mirror.
struct MirrorAnchor
{
    QRectF screen;          // the screen's frame, global logical pixels
    double strut = 0;       // the panels at the screen's top (available top minus top)
    double notchHeight = 0; // the drawn notch, pt
    QPointer<QWindow> above;

    // None without a screen.
    static std::optional<MirrorAnchor> of(QScreen* screen, double notchHeight, QWidget* notchPanel);
};

// What the mirror uses; shared() fills it with the real ones.
struct CameraMirrorServices
{
    MirrorCamera& camera;
    WorkQueue& queue;
    std::function<bool()> callUnderWay; // any microphone user
    std::function<void(const NotePill&, double seconds)> offer;
    std::function<void()> stageRefresh;
};

// A small live, mirrored picture of the default camera under the notch. It
// refuses during a call and without a camera it may use, and goes after
// 5 minutes, when clicked, or when a call starts.
class CameraMirror : public QObject
{
    Q_OBJECT
public:
    static CameraMirror& shared();
    explicit CameraMirror(CameraMirrorServices services, QObject* parent = nullptr);
    ~CameraMirror() override;

    bool running() const { return m_running; }
    void start();
    // With a reason the user is told in a pill; nothing when not running.
    void stop(const std::optional<QString>& reason);
    // The one switch of the notch's menu, the Mirror tool and the Mirror tile.
    void toggle();

    // Set by the application once the notch exists; empty or none: the
    // panel shows where it last was.
    std::function<std::optional<MirrorAnchor>()> anchor;

    // Centred under the notch, 10 pt below the lower of the notch and the
    // top strut.
    static QRect place(const MirrorAnchor& anchor);
    // The panel, made at the first begin and kept; null before.
    MirrorView* panel() const { return m_panel.get(); }

signals:
    void runningChanged();

private:
    void startReady();
    void begin();
    void say(const QString& title, const QString& line, NotePill::Tint tint);
    void placePanel();
    void restack();
    void setRunning(bool running);
    void cameraFailed();

    CameraMirrorServices m_services;
    bool m_running = false;
    bool m_session = false;                    // the camera's input is open
    bool m_readying = false;                   // a start waits on the camera's load
    std::unique_ptr<MirrorView> m_panel;       // a top-level window, hidden when off
    WorkItem m_autoStop;                       // the 5-minute stop while running
    QMetaObject::Connection m_stacking;        // keeps the panel under the notch while on
    std::unique_ptr<MirrorCamera> m_ownCamera; // the shared mirror's camera
};
