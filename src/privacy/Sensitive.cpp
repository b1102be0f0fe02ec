#include "privacy/Sensitive.h"

#include "base/ServerMoney.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace Sensitive {

namespace {

const QString kEmpty = QStringLiteral("—");

// The first user-perceived character, combining marks included.
QString firstGrapheme(const QString& word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    return word.left(end > 0 ? end : 1);
}

bool startsWithLetter(const QString& word)
{
    const QList<uint> points = word.left(2).toUcs4();
    return !points.isEmpty() && QChar::isLetter(char32_t(points.first()));
}

} // namespace

QString initials(const QString& name)
{
    static const QRegularExpression breaks(QStringLiteral("[\\s-]+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    int taken = 0;
    for (const QString& word : name.split(breaks, Qt::SkipEmptyParts)) {
        if (!startsWithLetter(word))
            continue;
        out += firstGrapheme(word).toUpper() + QLatin1Char('.');
        if (++taken == 3)
            break;
    }
    return out.isEmpty() ? QStringLiteral("•") : out;
}

QString name(const std::optional<QString>& name, bool veiled)
{
    if (!name)
        return kEmpty;
    const QString trimmed = name->trimmed();
    if (trimmed.isEmpty() || trimmed == kEmpty)
        return kEmpty;
    return veiled ? initials(trimmed) : trimmed;
}

QString money(const std::optional<ServerMoney>& amount, bool veiled)
{
    if (!amount || !amount->amount)
        return kEmpty;
    if (veiled)
        return QStringLiteral("$•••");
    return amount->display();
}

} // namespace Sensitive
