#include "ui/TextLines.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace TextLines {

namespace {

// A line laid out as the painter lays out the text of a rectangle.
struct Laid
{
    QTextLayout layout;
    double height = 0; // from the top of the rectangle's text block
    double advance = 0;
    double natural = 0;
    double baseline = 0; // from the top of the block

    Laid(const QString& text, const QFont& font)
        : layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        option.setAlignment(Qt::AlignLeft); // placed by hand, as the painter does
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(0x01000000);
        // the painter puts a line on a whole pixel past the font's leading
        const double top = std::ceil(QFontMetricsF(font).leading());
        line.setPosition(QPointF(0, top));
        layout.endLayout();
        baseline = top + line.ascent();
        height = baseline + line.descent();
        advance = line.horizontalAdvance();
        natural = line.naturalTextWidth();
    }
};

bool plain(const QPainter* painter, const QString& text, int flags)
{
    constexpr int alignment = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
    if ((flags & ~alignment) != 0 || (flags & (Qt::AlignJustify | Qt::AlignAbsolute)) != 0)
        return false;
    // a right-to-left painter turns the alignment round; a size in points
    // depends on the device. An automatic direction reads the text's first
    // strong letter, left to right for every text let through below.
    if (painter->layoutDirection() == Qt::RightToLeft || painter->font().pixelSize() <= 0)
        return false;
    for (const QChar c : text)
        if (c == u'\n' || c == u'\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c.direction() == QChar::DirR ||
            c.direction() == QChar::DirAL)
            return false;
    return true;
}

struct Key
{
    QFont font;
    QString text;
    bool operator==(const Key&) const = default;
};

// the font's own hash: its key() is a string built anew at every call
size_t qHash(const Key& k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.text);
}

// The painter's text laid out once, kept for the life of the process and
// never freed after the fonts its layouts hold are gone.
const Laid& laidOut(const QPainter* painter, const QString& text)
{
    static auto* kept = new QCache<Key, Laid>(256);
    Key key{painter->font(), text};
    Laid* laid = kept->object(key);
    if (!laid) {
        laid = new Laid(text, key.font);
        kept->insert(std::move(key), laid);
    }
    return *laid;
}

} // namespace

bool keeps(const QPainter* painter, const QString& text, int flags)
{
    return !text.isEmpty() && plain(painter, text, flags);
}

void draw(QPainter* painter, const QPointF& baseline, const QString& text)
{
    if (!keeps(painter, text, 0)) {
        painter->drawText(baseline, text);
        return;
    }
    const Laid& laid = laidOut(painter, text);
    laid.layout.lineAt(0).draw(painter, QPointF(baseline.x(), baseline.y() - laid.baseline));
}

void draw(QPainter* painter, const QRectF& rect, int flags, const QString& text)
{
    if (!keeps(painter, text, flags)) {
        painter->drawText(rect, flags, text);
        return;
    }
    const Laid* laid = &laidOut(painter, text);
    double y = 0;
    if (flags & Qt::AlignBottom)
        y = rect.height() - laid->height;
    else if (flags & Qt::AlignVCenter)
        y = (rect.height() - laid->height) / 2;
    double x = 0;
    double box = 0;
    if (flags & Qt::AlignRight) {
        x = rect.width() - laid->advance;
        box = rect.width() - laid->natural;
    } else if (flags & Qt::AlignHCenter) {
        x = (rect.width() - laid->advance) / 2;
        box = (rect.width() - laid->natural) / 2;
    }
    // clipped to the rectangle only where the line runs out of it
    const bool clip =
        !rect.contains(QRectF(rect.x() + box, rect.y() + y, laid->natural, laid->height));
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    laid->layout.lineAt(0).draw(painter, QPointF(rect.x() + x, rect.y() + y));
    if (clip)
        painter->restore();
}

} // namespace TextLines
