#include "Desk/nearby/SideDropView.h"

#include "ui/Font.h"
#include "ui/NoirKit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

SideDropView::SideDropView(const QString& peerID, const QString& label, const QRect& frame,
                           Take take, QWidget* parent)
    : QWidget(parent)
    , m_peerID(peerID)
    , m_label(label)
    , m_take(std::move(take))
{
    setGeometry(frame);
    setAcceptDrops(true);
}

// A drag without file URLs is refused at once, so its source hears the refusal
// whether or not the panel came up before its types were read.
void SideDropView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    setOver(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void SideDropView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void SideDropView::dragLeaveEvent(QDragLeaveEvent*)
{
    setOver(false);
}

void SideDropView::dropEvent(QDropEvent* event)
{
    setOver(false);
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    if (m_take)
        m_take(files, m_peerID);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void SideDropView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 16, 16);
    QColor fill = m_over ? IOS::blue() : QColor::fromRgbF(0.12f, 0.12f, 0.12f);
    fill.setAlphaF(m_over ? 0.9f : 0.94f);
    p.fillPath(shape, fill);
    p.setFont(Font::system(14, Font::Weight::semibold));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

void SideDropView::setOver(bool over)
{
    if (m_over == over)
        return;
    m_over = over;
    update();
}
