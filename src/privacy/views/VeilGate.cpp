#include "privacy/views/VeilGate.h"

#include "privacy/VeilCenter.h"
#include "ui/Font.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr double kTextSize = 12; // pt
constexpr double kSymbol = 13;   // pt, the symbol's box
constexpr double kGap = 5;       // pt between symbol and text

bool veiled(const QPointer<VeilCenter>& veil)
{
    return veil && !veil->reasons().empty();
}

// The notice as a widget, in the window's secondary colour.
class NoticeWidget final : public QWidget
{
public:
    NoticeWidget()
    {
        const QFontMetricsF metrics(Font::ui(kTextSize, Font::Weight::regular));
        setMinimumSize(
            int(std::ceil(kSymbol + kGap + metrics.horizontalAdvance(VeilNotice::text()))),
            int(std::ceil(std::max(kSymbol, metrics.height()) + 8)));
        setAccessibleName(VeilNotice::text());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        VeilNotice::paint(&p, rect(), palette().color(QPalette::PlaceholderText));
    }
};

} // namespace

namespace VeilNotice {

QString text()
{
    return QStringLiteral("Hidden while sharing");
}

void paint(QPainter* painter, const QRectF& rect, const QColor& color)
{
    const QFont font = Font::ui(kTextSize, Font::Weight::regular);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const double width = kSymbol + kGap + textWidth;
    const double left = rect.center().x() - width / 2;
    Symbols::paint(painter, QStringLiteral("eye.slash"),
                   QRectF(left, rect.center().y() - kSymbol / 2, kSymbol, kSymbol), color);
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(QRectF(left + kSymbol + kGap, rect.top(), textWidth + 1, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, text());
    painter->restore();
}

} // namespace VeilNotice

VeilGate::VeilGate(Factory content, QWidget* parent)
    : VeilGate(VeilCenter::shared(), std::move(content), parent)
{}

VeilGate::VeilGate(VeilCenter& veil, Factory content, QWidget* parent)
    : QWidget(parent)
    , m_veil(&veil)
    , m_factory(std::move(content))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_notice = new NoticeWidget;
    layout->addWidget(m_notice);
    connect(&veil, &VeilCenter::reasonsChanged, this, &VeilGate::sync);
    sync();
}

bool VeilGate::showsNotice() const
{
    return !m_notice->isHidden();
}

void VeilGate::sync()
{
    const bool hide = veiled(m_veil);
    m_notice->setVisible(hide);
    if (hide) {
        if (m_content) {
            m_content->hide();
            m_content->deleteLater();
            m_content = nullptr;
        }
        return;
    }
    if (!m_content && m_factory) {
        m_content = m_factory();
        if (m_content)
            layout()->addWidget(m_content);
    }
}

VeilGateItem::VeilGateItem(VeilCenter& veil, const QSizeF& size, Factory content,
                           QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_veil(&veil)
    , m_size(size)
    , m_factory(std::move(content))
{
    connect(&veil, &VeilCenter::reasonsChanged, this, &VeilGateItem::sync);
    sync();
}

void VeilGateItem::sync()
{
    if (veiled(m_veil)) {
        if (m_content) {
            // the scene lets go of a child with its parent item
            std::unique_ptr<QGraphicsItem> gone(m_content);
            m_content = nullptr;
        }
        update();
        return;
    }
    if (!m_content && m_factory) {
        m_content = m_factory(this);
        update();
    }
}

void VeilGateItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_content)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    VeilNotice::paint(painter, boundingRect(), QColor::fromRgbF(1, 1, 1, 0.55f));
}
