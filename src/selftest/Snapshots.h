#pragma once

#include <QImage>
#include <QString>

// The light bands of BRISEL_SNAPSHOT: the interior light plain and with the
// noise tile, the reveal blob, the bloom and the cover with its gloss, drawn
// offscreen at scale 2 with the notch's own drawing code and written as PNG
// files, with two banding figures of the interior. Bands that need the shader
// library are left out when it is unavailable.
namespace Snapshots {

// Writes the bands into `folder` (made with its parents), printing one line
// each. Always true: a failed write is not reported.
bool run(const QString& folder);

// The banding figures of one row: the row at 65 % of the height from the
// bottom, scanned from 13 % of the width; alpha is ignored.
struct RowMeasure
{
    int longestRun = 1;
    int changes = 0;
    bool operator==(const RowMeasure&) const = default;
};
RowMeasure measure(const QImage& image);

} // namespace Snapshots
