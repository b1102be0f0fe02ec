#include "privacy/views/MirrorView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {

QPainterPath outline(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, MirrorView::cornerRadius, MirrorView::cornerRadius);
    return path;
}

} // namespace

MirrorView::MirrorView()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // the application is never active: the tip must show all the same
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Click to turn the mirror off"));
    setFixedSize(panelSize);
    // without a compositing manager clear corners would show black
    setMask(QRegion(outline(rect()).toFillPolygon().toPolygon()));
}

void MirrorView::show(const QImage& frame)
{
    m_frame = frame;
    update();
}

void MirrorView::clear()
{
    m_frame = QImage();
    update();
}

void MirrorView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipPath(outline(rect()));
    p.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    // aspect fill: the picture covers the panel, its overflow cut evenly
    const QSizeF box = size();
    const QSizeF image = m_frame.size();
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF drawn = image * scale;
    const QRectF target((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    // as in a mirror: left and right swapped
    p.translate(box.width(), 0);
    p.scale(-1, 1);
    p.drawImage(target, m_frame);
}

void MirrorView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (onClick)
        onClick();
}
