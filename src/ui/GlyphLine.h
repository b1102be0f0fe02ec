#pragma once

#include <QString>

#include <vector>

class QFont;

// One line of text cut into its grapheme clusters, each with the x at which
// the whole line, laid out once, draws it: the slices of the glyph rise. The
// slices and the line's advance are measured when it is made and kept.
class GlyphLine
{
public:
    struct Slice
    {
        QString text;
        double x = 0; // the left edge of the cluster's advance in the line
        bool operator==(const Slice&) const = default;
    };

    GlyphLine(const QString& text, const QFont& font);

    const std::vector<Slice>& slices() const { return m_slices; }
    double width() const { return m_width; }

private:
    std::vector<Slice> m_slices;
    double m_width = 0;
};
