#pragma once

#include "Desk/wrapped/WrappedRules.h"
#include "base/WorkQueue.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class TokenAnimation;

// The week's film: one slide every two seconds (0.8 s under reduced motion),
// then the card. Skip jumps to the card, Play again starts over, Share hands
// the card on; Escape closes and Return shares. 420 × 520 pt.
class WrappedFilm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 520;

    WrappedFilm(const WeekStats& stats, std::function<void()> close,
                WorkQueue& queue = WorkQueue::main(), QWidget* parent = nullptr);
    ~WrappedFilm() override;

    // Seconds a slide stays, before slow motion.
    static double slideSeconds(bool reduceMotion);
    // The white of the capsule at `position`: behind or on the card 0.9, the
    // slide showing 0.6, those to come 0.18.
    static double capsuleOpacity(int position, int index, int count);

    const WeekStats& stats() const { return m_stats; }
    int count() const { return int(m_slides.size()); }
    // 0 … count - 1 a slide, count the card.
    int index() const { return m_index; }
    bool onCard() const { return m_index >= count(); }
    // "Skip" on a slide, "Play again" on the card.
    QString leftTitle() const;

    // The left button: to the card from a slide, to the first slide from the card.
    void skipOrReplay();
    void share();
    // What Share does; empty: the share of the card as a file.
    std::function<void(const WeekStats&)> onShare;

signals:
    void indexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void go(int index);
    void schedule();
    void place();
    QWidget* makePage(int index);
    void paintCapsules(QPainter* painter) const;
    QRectF pageArea() const;

    WeekStats m_stats;
    std::vector<WrappedRules::Slide> m_slides;
    std::function<void()> m_close;
    WorkQueue* m_queue;
    int m_index = 0;
    WorkItem m_next;             // the turn to the next page
    QWidget* m_page = nullptr;   // the page showing
    QPointer<QWidget> m_leaving; // the page fading out
    QPointer<TokenAnimation> m_move;
    double m_moved = 1;     // the page change, 0 … 1
    bool m_slideIn = false; // the arriving page comes from the trailing edge
    QPushButton* m_left = nullptr;
    QPushButton* m_share = nullptr;
    QWidget* m_closeButton = nullptr;
    std::optional<QPoint> m_grab; // where the background was grabbed, when moved by hand
};
