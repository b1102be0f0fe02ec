#pragma once

#include "Desk/nearby/Nearby.h"
#include "base/WorkQueue.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class DragWatch;
class PointerWatch;
class QTimer;
class QWidget;

// Sends files to a nearby computer without a window: a file drag that
// reaches the outer edge of the screens on the chosen side brings up a panel
// with one row per paired computer that can take them.
class SideDrop : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        PointerWatch* pointer = nullptr;
        DragWatch* drag = nullptr;
        std::function<bool()> on;      // "nearby.on"
        std::function<QString()> side; // "nearby.side"
        std::function<QList<Nearby::DropTarget>()> targets;
        std::function<void(const QStringList& files, const QString& to)> send;
        // every screen's frame, and the main one; none: the application's screens
        std::function<QList<QRectF>()> screens;
        std::function<std::optional<QRectF>()> mainScreen;
        WorkQueue* queue = nullptr; // none: the main queue
    };

    static constexpr double pollEvery = 0.3; // s
    static constexpr double hideAfter = 0.5; // s

    static SideDrop& shared();
    explicit SideDrop(const Services& services, QObject* parent = nullptr);
    ~SideDrop() override;

    void start();
    void stop();
    void hideSoon();

    bool watching() const { return !m_monitors.isEmpty(); }
    // The panel, once made; shown while it is visible.
    QWidget* panel() const;

private:
    void dragged(const QPointF& point);
    void show(const QList<Nearby::DropTarget>& targets, const QPointF& point, const QString& side);
    void hide();
    WorkQueue& queue() const;

    Services m_services;
    QList<QMetaObject::Connection> m_monitors; // the two pointer watches while started
    int m_dragStart = 0; // the drag selection's change count at the last press
    std::unique_ptr<QWidget> m_panel;
    std::unique_ptr<QTimer> m_poll; // runs while the panel is shown
    WorkItem m_hide;
};
