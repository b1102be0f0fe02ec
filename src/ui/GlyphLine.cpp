#include "ui/GlyphLine.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace {

// Qt reads a position in a laid-out line by adding up every advance before it,
// so a long line is measured a window of clusters at a time, each window laid
// out with the clusters either side of it that shape its edges as in the line.
constexpr int kWindow = 64;
constexpr int kContext = 8;

// A text laid out as one line at its natural width.
struct OneLine
{
    QTextLayout layout;
    QTextLine line;

    OneLine(const QString& text, const QFont& font)
        : layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(0x01000000);
        layout.endLayout();
    }

    double x(qsizetype at) const { return line.cursorToX(int(at)); }

    // The left edge of what the line draws for [from, to); for text whose
    // runs the line reorders a position's caret is no such edge.
    double left(qsizetype from, qsizetype to) const
    {
        QRectF box;
        for (const QGlyphRun& run : line.glyphRuns(int(from), int(to - from)))
            box |= run.boundingRect();
        return box.isNull() ? x(from) : box.left();
    }
};

// Cluster boundaries, from 0 to the text's end.
std::vector<qsizetype> boundaries(const QString& text)
{
    std::vector<qsizetype> out{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        if (at > out.back())
            out.push_back(at);
    return out;
}

// Whether the line may show some of the text in another order than it is
// written: windows measured apart would then stand in the wrong places.
bool reorders(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (QChar::direction(u)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

GlyphLine::GlyphLine(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return;
    const std::vector<qsizetype> b = boundaries(text);
    const int n = int(b.size()) - 1;
    m_slices.reserve(n);
    const auto slice = [&](int k, double x) {
        m_slices.push_back({text.mid(b[k], b[k + 1] - b[k]), x});
    };
    if (reorders(text)) {
        // the order on screen is the whole line's: each cluster is read from
        // the whole line's glyphs, a reading that walks the line, so this
        // costs the square of the length
        const OneLine whole(text, font);
        for (int k = 0; k < n; ++k)
            slice(k, whole.left(b[k], b[k + 1]));
        m_width = whole.line.horizontalAdvance();
        return;
    }
    double offset = 0;
    for (int first = 0; first < n; first += kWindow) {
        const int last = std::min(first + kWindow, n);
        const qsizetype from = b[std::max(first - kContext, 0)];
        const qsizetype to = b[std::min(last + kContext, n)];
        const OneLine window(text.mid(from, to - from), font);
        const double start = window.x(b[first] - from);
        for (int k = first; k < last; ++k)
            slice(k, offset + window.x(b[k] - from) - start);
        offset += window.x(b[last] - from) - start;
    }
    m_width = offset;
}
