#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class Prompter;
class QAbstractButton;
class TokenAnimation;

// The panel's face: a few lines of the script with the words already said
// dimmed, and a row of controls (‹ › ↻, the status, the pencil and ×). It
// follows the model live; dragging its background moves its window.
class PrompterView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 560;  // pt
    static constexpr int kHeight = 158; // pt

    struct Hooks
    {
        std::function<void()> edit;  // the pencil
        std::function<void()> close; // after × stopped the model: hide the panel
    };

    PrompterView(Prompter& model, Hooks hooks, QWidget* parent = nullptr);

    // The status the row shows now: the problem, "Following your voice" or "Paused".
    QString status() const;
    // The buttons, left to right: ‹ › ↻ pencil ×.
    QList<QAbstractButton*> buttons() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void positionMoved();
    void paintLines(QPainter& p, const QRectF& box) const;
    // 0.45 for a said word of the current line, else 1, mid-way while the place moves.
    double wordAlpha(int index) const;

    Prompter& m_model;
    Hooks m_hooks;
    QWidget* m_status = nullptr;
    QList<QAbstractButton*> m_buttons;
    int m_from = 0;     // the place the last move started from
    double m_moved = 1; // its progress, 0…1
    QPointer<TokenAnimation> m_move;
    QPoint m_grab; // the pointer's offset in the window while dragging
    bool m_dragging = false;
};
