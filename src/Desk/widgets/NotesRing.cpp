#include "Desk/widgets/NotesRing.h"

#include <QLocale>

#include <algorithm>

namespace NotesRing {

QString versionName(const QDateTime& date)
{
    return QLocale::c().toString(date.toUTC(), QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".txt");
}

QStringList prune(const QStringList& names, int keep)
{
    QStringList copies;
    for (const QString& n : names)
        if (n.endsWith(QLatin1String(".txt")))
            copies << n;
    std::sort(copies.begin(), copies.end());
    const qsizetype drop = copies.size() - std::max(keep, 0);
    return drop > 0 ? copies.first(drop) : QStringList();
}

} // namespace NotesRing
