#include "Desk/clip/CopyLensRules.h"

#include "base/Graphemes.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace CopyLensRules {
namespace {

bool longerThan(const QString& text, int characters)
{
    return text.size() > characters * unitsPerCharacter || Graphemes::count(text) > characters;
}

// A short word counts only between two non-letters: "ll" never inside "dollars".
bool names(const QString& text, const QString& word)
{
    if (word.size() > 2)
        return text.contains(word);
    const QRegularExpression between(QStringLiteral("(^|[^a-z])") +
                                         QRegularExpression::escape(word) +
                                         QStringLiteral("([^a-z]|$)"),
                                     QRegularExpression::UseUnicodePropertiesOption);
    return between.match(text).hasMatch();
}

const QRegularExpression& numberPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("([0-9][0-9 ,.'\\x{202F}\\x{00A0}]*[0-9]|[0-9])\\s*"
                       "(million|millions|mn|k|m|مليون)?(?![0-9])"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace

const QStringList& lbpWords()
{
    static const QStringList words{
        QStringLiteral("lbp"),   QStringLiteral("l.l"),    QStringLiteral("ll"),
        QStringLiteral("l.b.p"), QStringLiteral("livres"), QStringLiteral("livre"),
        QStringLiteral("lira"),  QStringLiteral("liras"),  QStringLiteral("ليرة"),
        QStringLiteral("ل.ل"),   QStringLiteral("ل ل"),
    };
    return words;
}

const QStringList& usdWords()
{
    static const QStringList words{
        QStringLiteral("$"),      QStringLiteral("usd"),     QStringLiteral("us$"),
        QStringLiteral("dollar"), QStringLiteral("dollars"), QStringLiteral("دولار"),
    };
    return words;
}

std::optional<Amount> amount(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || longerThan(t, maxAmountText))
        return std::nullopt;
    const bool pounds = std::any_of(lbpWords().begin(), lbpWords().end(),
                                    [&](const QString& w) { return names(t, w); });
    const bool dollars = std::any_of(usdWords().begin(), usdWords().end(),
                                     [&](const QString& w) { return t.contains(w); });
    if (pounds == dollars)
        return std::nullopt;

    QRegularExpressionMatchIterator it = numberPattern().globalMatch(t);
    if (!it.hasNext())
        return std::nullopt;
    const QRegularExpressionMatch first = it.next();
    std::optional<double> value = number(first.captured(1));
    // a single number only: "10 to 20 $" names none
    if (!value || it.hasNext())
        return std::nullopt;
    if (const QString scale = first.captured(2); !scale.isEmpty())
        *value *= scale == QLatin1String("k") ? 1e3 : 1e6;
    if (*value <= 0)
        return std::nullopt;
    return Amount{*value, pounds ? Currency::lbp : Currency::usd};
}

std::optional<double> number(const QString& text)
{
    QString s = text;
    s.remove(QRegularExpression(QStringLiteral("[ \\x{202F}\\x{00A0}']")));
    const qsizetype commas = s.count(u',');
    const qsizetype dots = s.count(u'.');
    if (commas > 0 && dots > 0) {
        // the mark written last is the decimal one
        if (s.lastIndexOf(u'.') < s.lastIndexOf(u',')) {
            s.remove(u'.');
            s.replace(u',', u'.');
        } else {
            s.remove(u',');
        }
    } else if (commas > 0 || dots > 0) {
        const QChar mark = commas > 0 ? u',' : u'.';
        const QStringList pieces = s.split(mark, Qt::SkipEmptyParts);
        if ((commas + dots) == 1 && (pieces.isEmpty() || pieces.last().size() != 3))
            s.replace(mark, u'.');
        else
            s.remove(mark);
    }
    static const QRegularExpression plain(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    if (s.isEmpty() || s == QLatin1String(".") || !plain.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = s.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QString group(double value, int decimals)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', decimals);
}

QString converted(const Amount& amount, double rate)
{
    switch (amount.currency) {
    case Currency::usd:
        // to the nearest thousand pounds, halves away from zero
        return group(std::round(amount.value * rate / 1000) * 1000, 0) + QStringLiteral(" LBP");
    case Currency::lbp: {
        const double dollars = amount.value / rate;
        return QStringLiteral("$") + group(dollars, dollars < 100 ? 2 : 0);
    }
    }
    return {};
}

QString shown(const Amount& amount)
{
    switch (amount.currency) {
    case Currency::usd:
        return QStringLiteral("$") +
               group(amount.value, amount.value == std::floor(amount.value) ? 0 : 2);
    case Currency::lbp:
        return group(amount.value, 0) + QStringLiteral(" LBP");
    }
    return {};
}

bool translatable(const QString& text, const std::optional<QString>& language)
{
    if (language != QLatin1String("ar"))
        return false;
    const QString t = text.trimmed();
    if (t.size() < minTranslated || longerThan(t, maxTranslated) ||
        Graphemes::count(t) < minTranslated)
        return false;
    return !t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).isEmpty();
}

bool shows(const Finished& finished)
{
    return !finished.veiled && finished.copy == finished.latest;
}

bool isLensPill(const PillContent& pill)
{
    const auto* note = std::get_if<NotePill>(&pill);
    return note && note->id == QLatin1String(pillId);
}

bool takenDownByVeil(const PillContent& pill, bool veiled)
{
    return veiled && isLensPill(pill);
}

} // namespace CopyLensRules
