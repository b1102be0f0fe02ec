#pragma once

#include "Tovo/health/DeployMap.h"
#include "base/WorkQueue.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <optional>

class ClipboardModel;
class DeployWatch;
class QVBoxLayout;

// A press that counts only when held for 1.5 s without moving more than 10 pt.
class HoldButton : public QPushButton
{
    Q_OBJECT
public:
    HoldButton(const QString& title, WorkQueue& queue, QWidget* parent = nullptr);

    static constexpr double kHold = 1.5;     // s
    static constexpr double kTolerance = 10; // pt

signals:
    void held();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WorkQueue& m_queue;
    WorkItem m_hold;
    QPointF m_origin; // where the press began
};

// The deploy watch's block of the Connection window: main's commit, one row
// per service, the hold to deploy or the manual command, the last lines.
class DeployBeads : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        DeployWatch* watch = nullptr;        // the shared watch
        WorkQueue* queue = nullptr;          // the main queue
        ClipboardModel* clipboard = nullptr; // the shared history
    };

    explicit DeployBeads(Services services, QWidget* parent = nullptr);

    // The line the copy button puts on the clipboard for a target.
    static QString manualCommand(DeployTarget target, const QString& destination);
    // "1 file waiting", "12 files waiting".
    static QString waitingText(int files);

    const std::optional<DeployTarget>& copied() const { return m_copied; }

private:
    void rebuild();
    QWidget* bead(const Bead& bead);
    QWidget* action(DeployTarget target);

    Services m_services;
    QPointer<DeployWatch> m_watch;
    std::optional<DeployTarget> m_copied;
    QVBoxLayout* m_layout = nullptr;
};
