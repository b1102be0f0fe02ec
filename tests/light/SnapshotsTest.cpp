#include "selftest/Snapshots.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage flat(int w, int h)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(QColor(20, 30, 40));
    return image;
}

TEST(SnapshotsMeasure, RowFigures)
{
    // a row too narrow to scan: w = Int(w × 0.13) + 1
    EXPECT_EQ(Snapshots::measure(flat(1, 10)), (Snapshots::RowMeasure{1, 0}));
    // flat: one run over the whole scan, w − Int(w × 0.13)
    EXPECT_EQ(Snapshots::measure(flat(1040, 304)), (Snapshots::RowMeasure{1040 - 135, 0}));

    // every pixel of the measured row different (row 106 of 304)
    QImage steps = flat(1040, 304);
    for (int x = 0; x < 1040; ++x)
        steps.setPixelColor(x, 106, QColor(x % 256, x / 256, 0));
    const Snapshots::RowMeasure m = Snapshots::measure(steps);
    EXPECT_EQ(m.longestRun, 1);
    EXPECT_EQ(m.changes, 1039 - 135);

    // a single change in the middle of a flat row splits it
    QImage split = flat(1040, 304);
    for (int x = 400; x < 1040; ++x)
        split.setPixelColor(x, 106, QColor(21, 30, 40));
    EXPECT_EQ(Snapshots::measure(split), (Snapshots::RowMeasure{1040 - 400, 1}));
    // only the measured row counts
    split.setPixelColor(700, 105, QColor(200, 0, 0));
    EXPECT_EQ(Snapshots::measure(split), (Snapshots::RowMeasure{1040 - 400, 1}));
}

// The noise tile at half opacity moves a pixel by less than one 8-bit step:
// it shows only when the band is rounded to 8 bits after it is laid on. The
// measured row ends in the black background, which Overlay leaves black, so
// its longest flat run stays; the tile shows in the row's value changes.
TEST(Snapshots, TheNoiseTileChangesTheInteriorBand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(Snapshots::run(dir.path()));
    const QImage plain(dir.filePath(QStringLiteral("interior-plain.png")));
    const QImage tile(dir.filePath(QStringLiteral("interior-tile.png")));
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(tile.isNull());
    EXPECT_EQ(plain.depth(), 32) << "8 bits a channel";
    EXPECT_EQ(tile.depth(), 32) << "8 bits a channel";
    EXPECT_FALSE(tile.convertToFormat(QImage::Format_ARGB32) ==
                 plain.convertToFormat(QImage::Format_ARGB32))
        << "the tile changes no pixel";
    EXPECT_GT(Snapshots::measure(tile).changes, Snapshots::measure(plain).changes);
}

} // namespace
