#include "shelf/ShelfNames.h"

#include "base/TextFold.h"

namespace ShelfNames {

QString trimmed(const QString& text)
{
    return TextFold::trimBlanks(text);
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
