#include "Desk/wrapped/WrappedCard.h"

#include "base/VendorSite.h"
#include "ui/Font.h"
#include "ui/StyleA.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kPadding = 26;
constexpr double kSpacing = 12;
constexpr double kFooterGap = 6; // above the footer, besides the spacing
constexpr double kRadius = 22;
constexpr double kSymbolFrame = 22;
constexpr double kSymbolSize = 16;
constexpr double kRowSpacing = 10;

QFont titleFont()
{
    return Font::ui(22, Font::Weight::bold);
}
QFont bigFont()
{
    return Font::ui(17, Font::Weight::semibold);
}
QFont lineFont()
{
    return Font::ui(14, Font::Weight::regular);
}
QFont footerFont()
{
    return Font::ui(12, Font::Weight::medium);
}

QColor white(double alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

double rowHeight()
{
    return std::max({lineHeight(bigFont()), lineHeight(lineFont()), kSymbolSize});
}

} // namespace

WrappedCard::WrappedCard(const WeekStats& stats, QWidget* parent)
    : QWidget(parent)
    , m_slides(WrappedRules::slides(stats))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QString WrappedCard::footer()
{
    return VendorSite::host();
}

QSizeF WrappedCard::size(const std::vector<WrappedRules::Slide>& slides)
{
    const double rows = double(slides.size()) * (kSpacing + rowHeight());
    // whole points, so that the shared picture is exactly twice the card
    return {kWidth, std::ceil(kPadding + lineHeight(titleFont()) + rows + kSpacing + kFooterGap +
                              lineHeight(footerFont()) + kPadding)};
}

QSize WrappedCard::sizeHint() const
{
    const QSizeF s = size(m_slides);
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void WrappedCard::paint(QPainter* p, const std::vector<WrappedRules::Slide>& slides,
                        const QPointF& at)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    p->translate(at);
    const QSizeF whole = size(slides);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(QPointF(0, 0), whole), kRadius, kRadius);
    p->fillPath(ground, QColor::fromRgbF(0.08f, 0.08f, 0.08f));

    const double inner = kWidth - 2 * kPadding;
    double y = kPadding;
    const auto text = [&](const QString& s, const QFont& font, const QColor& color, double x,
                          double width, double top, double lineH) {
        p->setFont(font);
        p->setPen(color);
        const QString shown = QFontMetricsF(font).elidedText(s, Qt::ElideRight, width);
        p->drawText(QRectF(x, top, width, lineH), Qt::AlignLeft | Qt::AlignVCenter, shown);
    };
    text(QStringLiteral("My week with Ombry"), titleFont(), Qt::white, kPadding, inner, y,
         lineHeight(titleFont()));
    y += lineHeight(titleFont());

    const double rowH = rowHeight();
    for (const WrappedRules::Slide& slide : slides) {
        y += kSpacing;
        double x = kPadding;
        const QRectF symbol(x + (kSymbolFrame - kSymbolSize) / 2, y + (rowH - kSymbolSize) / 2,
                            kSymbolSize, kSymbolSize);
        Symbols::paint(p, slide.symbol, symbol, StyleA::coral());
        x += kSymbolFrame + kRowSpacing;
        const double bigW = QFontMetricsF(bigFont()).horizontalAdvance(slide.big);
        text(slide.big, bigFont(), Qt::white, x, bigW + 1, y, rowH);
        x += bigW + kRowSpacing;
        text(slide.line, lineFont(), white(0.7), x, std::max(kPadding + inner - x, 0.0), y, rowH);
        y += rowH;
    }
    y += kSpacing + kFooterGap;
    text(footer(), footerFont(), white(0.45), kPadding, inner, y, lineHeight(footerFont()));
    p->restore();
}

void WrappedCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(&p, m_slides, QPointF(0, 0));
}
