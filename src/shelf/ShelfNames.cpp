#include "shelf/ShelfNames.h"

namespace ShelfNames {

namespace {

bool blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QString trimmed(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

bool valid(const QString& text)
{
    const QString name = trimmed(text);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char(':')))
        return false;
    // "." and ".." begin with a dot as well
    return !name.startsWith(QLatin1Char('.'));
}

} // namespace ShelfNames
