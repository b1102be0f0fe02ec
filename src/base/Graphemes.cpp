#include "base/Graphemes.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace Graphemes {

int count(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString first(const QString& text, int limit)
{
    return first(text, limit, text.size());
}

QString first(const QString& text, int limit, qsizetype units)
{
    // A boundary depends only on the text before it and on the code point
    // that starts there, so a prefix one code point past `units` finds every
    // boundary up to `units` as the whole text would.
    qsizetype reach = std::min(text.size(), std::max<qsizetype>(units, 0) + 1);
    if (reach < text.size() && text.at(reach - 1).isHighSurrogate())
        ++reach;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), reach);
    qsizetype end = 0;
    for (int i = 0; i < limit; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1 || next > units)
            break;
        end = next;
    }
    return text.left(end);
}

QStringList split(const QString& text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to != -1; to = finder.toNextBoundary()) {
        if (to > from)
            out << text.mid(from, to - from);
        from = to;
    }
    return out;
}

} // namespace Graphemes
