#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// The mirror's panel: a small frameless window under the notch that shows the
// camera's picture mirrored, filling its rounded shape. It never takes focus;
// any click on it is the user asking for the mirror to go.
class MirrorView : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize panelSize{260, 170};
    static constexpr double cornerRadius = 18;

    MirrorView();

    using QWidget::show;
    // The latest picture, as the camera gives it (not yet mirrored).
    void show(const QImage& frame);
    // Back to black, the picture dropped.
    void clear();
    bool hasPicture() const { return !m_frame.isNull(); }

    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_frame;
};
