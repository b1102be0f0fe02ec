#include "ui/Bands.h"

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
        if (c.bands)
            EXPECT_EQ(bands.size(), c.bands);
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

} // namespace
