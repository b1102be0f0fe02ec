#include "shelf/views/ShelfPreviewView.h"

#include "ui/SheetKit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 16;       // pt around an image
constexpr int kPageGap = 12;      // pt between pages
const QColor kGround(96, 96, 96); // behind pages: white paper stands out

} // namespace

// One picture, fitted into the widget and centred; a small one keeps its size.
class PreviewPicture final : public QWidget
{
public:
    using QWidget::QWidget;

    void setImage(const QImage& image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull())
            return;
        const QRectF room = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
        QSizeF size = m_image.deviceIndependentSize();
        if (size.width() > room.width() || size.height() > room.height())
            size.scale(room.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(room.center());
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

ShelfPreviewView::ShelfPreviewView(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_picture(new PreviewPicture(this))
    , m_pages(new QScrollArea(this))
    , m_text(new QPlainTextEdit(this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_pages->setFocusPolicy(Qt::NoFocus);
    m_pages->setFrameShape(QFrame::NoFrame);
    m_pages->setWidgetResizable(true);
    m_pages->setAlignment(Qt::AlignHCenter);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFont(SheetKit::font(SheetKit::Text::body, true));
    m_stack->addWidget(m_picture);
    m_stack->addWidget(m_pages);
    m_stack->addWidget(m_text);
}

void ShelfPreviewView::setContent(const ShelfPreview::Content& content)
{
    using Kind = ShelfPreview::Kind;
    switch (content.kind) {
    case Kind::image:
        m_picture->setImage(content.pictures.empty() ? QImage() : content.pictures.front());
        m_stack->setCurrentWidget(m_picture);
        return;
    case Kind::pdf: {
        // the old column goes with setWidget
        auto* column = new QWidget;
        QPalette ground = column->palette(); // the scroll area fills its widget
        ground.setColor(QPalette::Window, kGround);
        column->setPalette(ground);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(kPageGap, kPageGap, kPageGap, kPageGap);
        layout->setSpacing(kPageGap);
        for (const QImage& page : content.pictures) {
            auto* label = new QLabel(column);
            label->setPixmap(QPixmap::fromImage(page));
            layout->addWidget(label, 0, Qt::AlignHCenter);
        }
        layout->addStretch();
        m_pages->setWidget(column);
        m_stack->setCurrentWidget(m_pages);
        return;
    }
    case Kind::text:
        m_text->setPlainText(content.text);
        m_stack->setCurrentWidget(m_text);
        return;
    case Kind::other:
        return;
    }
}

void ShelfPreviewView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape) &&
        event->modifiers() == Qt::NoModifier) {
        if (onClose)
            onClose();
        return;
    }
    QWidget::keyPressEvent(event);
}
