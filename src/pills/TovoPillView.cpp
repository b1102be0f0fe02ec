#include "pills/TovoPillView.h"

#include <QRegularExpression>
#include <QStringList>

QString TovoPillView::firstWords(const std::optional<QString>& text,
                                 const std::optional<QString>& type)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString folded = text.value_or(QString());
    folded.replace(blanks, QStringLiteral(" "));
    // only spaces and tabs are left to trim once the runs are folded
    while (folded.startsWith(QLatin1Char(' ')))
        folded.remove(0, 1);
    while (folded.endsWith(QLatin1Char(' ')))
        folded.chop(1);
    if (!folded.isEmpty()) {
        const QStringList words = folded.split(QLatin1Char(' '));
        if (words.size() < 10)
            return folded;
        return words.mid(0, 9).join(QLatin1Char(' ')) + QStringLiteral("…");
    }
    if (!type)
        return QStringLiteral("(message)");
    if (*type == QLatin1String("text"))
        return QStringLiteral("(empty message)");
    return QStringLiteral("(") + *type + QStringLiteral(")");
}
