#include "Desk/calls/views/SubtitleView.h"

#include "Desk/calls/Subtitles.h"
#include "ui/Font.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

const QString kEllipsis = QStringLiteral("…");

QTextOption centred()
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays `text` out in lines of `width`; the number of lines it takes.
int layOut(QTextLayout& layout, double width)
{
    layout.setTextOption(centred());
    layout.beginLayout();
    int n = 0;
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++n;
    }
    layout.endLayout();
    return n;
}

int linesOf(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    return layOut(layout, width);
}

} // namespace

SubtitleView::SubtitleView(Subtitles& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kWidth, kHeight);
    connect(&m_model, &Subtitles::lineChanged, this, qOverload<>(&QWidget::update));
}

QFont SubtitleView::font()
{
    return Font::system(17, Font::Weight::medium);
}

QString SubtitleView::fitted(const QString& text, const QFont& font, double width, int lines)
{
    if (linesOf(text, font, width) <= lines)
        return text;
    // the fewest characters cut from the head that let the rest fit
    qsizetype low = 1, high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (linesOf(kEllipsis + text.mid(mid), font, width) <= lines)
            high = mid;
        else
            low = mid + 1;
    }
    QString rest = text.mid(low);
    // a cut inside a pair of surrogates would leave half a character
    if (!rest.isEmpty() && rest.front().isLowSurrogate())
        rest.remove(0, 1);
    return kEllipsis + rest;
}

QString SubtitleView::shown() const
{
    const QString& line = m_model.line();
    if (line.isEmpty())
        return kEllipsis;
    return fitted(line, font(), kWidth - 2 * kPadding);
}

void SubtitleView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addRoundedRect(QRectF(rect()), 18, 18);
    p.fillPath(band, QColor::fromRgbF(0, 0, 0, 0.82));

    const double width = kWidth - 2 * kPadding;
    QTextLayout layout(shown(), font());
    layOut(layout, width);
    const double height = layout.boundingRect().height();
    const QPointF at(kPadding, (kHeight - height) / 2);
    p.setPen(Qt::white);
    layout.draw(&p, at);
}
