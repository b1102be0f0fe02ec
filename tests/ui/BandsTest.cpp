#include "ui/Bands.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <gtest/gtest.h>

namespace {

// Spans the raster engine makes of `band` under `clip`: one a row for each
// rectangle of the clip that crosses the row (one a row unclipped).
int spans(const QRect& band, const QRegion& clip)
{
    if (clip.isEmpty())
        return band.height();
    int n = 0;
    for (const QRect& r : clip)
        n += (r & band).height();
    return n;
}

TEST(Bands, TileTheRectangleWithFewerSpansThanTheEngineSharesOut)
{
    const QRect card(20, 10, 300, 400);
    QRegion twoColumns = QRegion(0, 0, 100, 500) | QRegion(200, 0, 100, 500);
    QRegion stepped = QRegion(0, 0, 400, 60) | QRegion(0, 200, 50, 300) |
                      QRegion(60, 200, 50, 300) | QRegion(120, 200, 50, 300);
    struct Case
    {
        const char* name;
        QRect rect;
        QRegion clip;
        size_t bands;
    };
    const Case cases[] = {
        {"short_unclipped", QRect(0, 0, 600, 90), {}, 1},
        {"tall_unclipped", card, {}, 5},
        {"two_columns", card, twoColumns, 9},
        {"stepped", card, stepped, 0},
        {"clip_elsewhere", card, QRegion(500, 0, 10, 10), 1},
        {"empty", QRect(), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRect> bands = Bands::split(c.rect, c.clip);
        if (c.bands) {
            EXPECT_EQ(bands.size(), c.bands);
        }
        // top to bottom, edge to edge, the rectangle's own columns
        int y = c.rect.top();
        for (const QRect& b : bands) {
            EXPECT_EQ(b.top(), y);
            EXPECT_EQ(b.left(), c.rect.left());
            EXPECT_EQ(b.width(), c.rect.width());
            EXPECT_LE(spans(b, c.clip), Bands::kSpans);
            y = b.bottom() + 1;
        }
        EXPECT_EQ(y, c.rect.isEmpty() ? c.rect.top() : c.rect.bottom() + 1);
    }
}

// Spans the raster engine makes of `band` under `clip` and the smoothed
// fill `coverage` holds: the runs of one coverage in each row.
int smoothedSpans(const QRect& band, const QRegion& clip, const QImage& coverage)
{
    const QRegion within = clip.isEmpty() ? QRegion(band) : clip & band;
    int n = 0;
    for (const QRect& r : within) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar* row = coverage.constScanLine(y);
            for (int x = r.left(); x <= r.right(); ++x)
                if (row[x] && (x == r.left() || row[x] != row[x - 1]))
                    ++n;
        }
    }
    return n;
}

TEST(Bands, CutRowsAndColumnsWhereASmoothedClipMakesManySpans)
{
    const QRect card(0, 0, 480, 160);
    // a notch's outline: shoulders that run flat into the top edge, lower
    // corners that run flat into the bottom one
    QPainterPath outline;
    outline.moveTo(0, 0.4);
    outline.cubicTo(60, 0.4, 70, 1.9, 80, 30);
    outline.lineTo(82.3, 120);
    outline.cubicTo(84, 150, 100, 150.6, 200, 150.6);
    outline.lineTo(280, 150.6);
    outline.cubicTo(380, 150.6, 396, 150, 397.7, 120);
    outline.lineTo(400, 30);
    outline.cubicTo(410, 1.9, 420, 0.4, 480, 0.4);
    outline.closeSubpath();
    QImage coverage(card.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(outline, Qt::black);
    }
    struct Case
    {
        const char* name;
        QRegion clip;
    };
    const Case cases[] = {
        {"alone", {}},
        {"under_an_update", QRegion(0, 0, 240, 160) | QRegion(300, 100, 180, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRect> bands = Bands::split(card, c.clip, 1, outline);
        QRegion covered;
        int area = 0;
        for (const QRect& b : bands) {
            EXPECT_LE(smoothedSpans(b, c.clip, coverage), Bands::kSpans)
                << b.x() << "," << b.y() << " " << b.width() << "x" << b.height();
            covered |= b;
            area += b.width() * b.height();
        }
        // the bands tile the rectangle, none over another
        EXPECT_EQ(covered, QRegion(card));
        EXPECT_EQ(area, card.width() * card.height());
    }
}

struct FillCase
{
    const char* name;
    double scale = 1;
    bool smoothClip = false; // under a rounded clip, as content under the moving outline
    bool ellipse = false;
};

const FillCase kFills[] = {
    {.name = "pill_at_scale_1"},
    {.name = "pill_at_scale_2_under_a_smoothed_clip", .scale = 2, .smoothClip = true},
    {.name = "disc_at_scale_1_5_under_a_smoothed_clip",
     .scale = 1.5,
     .smoothClip = true,
     .ellipse = true},
};

// A tall shape whose smoothed edges make far more spans than one band holds.
QImage paintFill(const FillCase& c, bool banded)
{
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(c.scale, c.scale);
    if (c.smoothClip) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(7.3, 3.6, 160, 170), 31, 31);
        p.setClipPath(clip);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 31));
    const QRectF shape(10.4, 5.2, 150.5, 120.7);
    if (c.ellipse)
        banded ? Bands::ellipse(&p, shape) : p.drawEllipse(shape);
    else
        banded ? Bands::roundedRect(&p, shape, 40, 40) : p.drawRoundedRect(shape, 40, 40);
    return image;
}

TEST(Bands, SmoothedShapesInBandsPaintTheSamePixelsAsOneFill)
{
    for (const FillCase& c : kFills) {
        SCOPED_TRACE(c.name);
        const QImage one = paintFill(c, false);
        const QImage banded = paintFill(c, true);
        int differing = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x)
                differing += one.pixel(x, y) != banded.pixel(x, y);
        EXPECT_EQ(differing, 0);
        QImage clear(one.size(), one.format());
        clear.fill(Qt::transparent);
        EXPECT_NE(one, clear); // something was painted
    }
}

} // namespace
