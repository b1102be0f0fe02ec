#pragma once

#include "Desk/journal/FilRow.h"
#include "base/WorkQueue.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FilStore;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
class TokenAnimation;

// The journal window's content: a header, the pill area, the 24-hour ribbon
// with a tick per row and its knob, the rows newest first, and a footer.
// Dragging on the ribbon snaps the knob to a row near the finger; 4 s after
// the finger lifts it springs back to now.
class FilSheet : public QWidget
{
    Q_OBJECT
public:
    FilSheet(FilStore& store, WorkQueue& queue, std::function<QDateTime()> now,
             QWidget* parent = nullptr);
    explicit FilSheet(QWidget* parent = nullptr); // the shared store, the main queue

    double scrub() const { return m_scrub; }
    const std::optional<FilRow>& snapped() const { return m_snapped; }
    // What the pill area's text reads when nothing is snapped.
    QString pillText() const;

    // The drag on the ribbon, at `x` points of the ribbon's width `w`.
    void drag(double x, double w);
    void release();

private:
    void rebuild();
    // fresh: the pill is drawn again even for the same row
    void showPill(bool fresh = false);

    FilStore& m_store;
    WorkQueue& m_queue;
    std::function<QDateTime()> m_now;
    double m_scrub = 1.0;
    std::optional<FilRow> m_snapped;
    WorkItem m_back;
    QString m_shownId;                 // the row the pill area shows
    QPointer<TokenAnimation> m_spring; // the knob's return to now
    QLabel* m_header;
    QStackedLayout* m_pillArea;
    QLabel* m_pillText;
    QGraphicsView* m_pillView;
    QGraphicsScene* m_pillScene;
    QWidget* m_ribbon;
    QVBoxLayout* m_list;
};
