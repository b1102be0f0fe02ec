#include "settingswindow/TryItRules.h"

namespace TryItRules {

const QStringList& gestures()
{
    static const QStringList words{QStringLiteral("click"),  QStringLiteral("tap "),
                                   QStringLiteral("tap to"), QStringLiteral("nod "),
                                   QStringLiteral("drag"),   QStringLiteral("shake")};
    return words;
}

QString line(const QString& text)
{
    if (text.toLower().contains(QLatin1String("sample")))
        return text;
    if (text.isEmpty())
        return QStringLiteral("Sample");
    return text + QStringLiteral(" · sample");
}

bool invitesGesture(const QString& text)
{
    const QString lower = text.toLower();
    for (const QString& word : gestures())
        if (lower.contains(word))
            return true;
    return false;
}

} // namespace TryItRules
