#include "Desk/widgets/ShortcutRules.h"

#include "base/TextFold.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace ShortcutRules {
namespace {

// LF, VT, FF, CR, NEL and the line and paragraph separators; a CR LF pair
// splits once, and the empty piece between its halves is dropped anyway.
bool lineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

QStringList parse(const QString& text)
{
    QStringList names;
    QSet<QString> seen;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !lineBreak(text[i]))
            continue;
        const QString name = TextFold::trimBlanks(text.mid(from, i - from));
        from = i + 1;
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        names << name;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

QStringList toggle(const QString& name, const QStringList& favorites)
{
    if (favorites.contains(name)) {
        QStringList out = favorites;
        out.removeAll(name);
        return out;
    }
    if (favorites.size() < kMaxFavorites)
        return favorites + QStringList{name};
    return favorites;
}

} // namespace ShortcutRules
