#include "Desk/clip/Lettres.h"

#include "Desk/clip/CopyLensRules.h"

#include <QRegularExpression>

#include <cmath>

namespace Lettres {
namespace {

constexpr auto kOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

QRegularExpression pattern(const char* text)
{
    return QRegularExpression(QString::fromUtf8(text), kOptions);
}

// A written number: digits, perhaps grouped by blanks, commas, dots or apostrophes.
const QRegularExpression& digits()
{
    static const QRegularExpression p = pattern("[0-9][0-9 ,.'\\x{202F}\\x{00A0}]*[0-9]|[0-9]");
    return p;
}

// What may follow a number, each matched right where the number ends.
const QRegularExpression& squareMetres()
{
    static const QRegularExpression p =
        pattern("\\s*(m²|m2|sqm|sq\\.?\\s*m|square\\s+met(er|re)s?|m[eè]tres?\\s+carr[eé]s?|م²|"
                "متر\\s+مربع)(?![\\p{L}0-9])");
    return p;
}

const QRegularExpression& squareFeet()
{
    static const QRegularExpression p =
        pattern("\\s*(ft²|ft2|sq\\.?\\s*ft|sqft|square\\s+f(ee|oo)t|pieds?\\s+carr[eé]s?|"
                "قدم\\s+مربع)(?![\\p{L}0-9])");
    return p;
}

const QRegularExpression& scale()
{
    static const QRegularExpression p = pattern("\\s*(millions?|mn|k|m|مليون)(?![\\p{L}0-9])");
    return p;
}

const QRegularExpression& currencyAfter()
{
    static const QRegularExpression p =
        pattern("\\s*(us\\$|\\$|usd|dollars?|دولار|lbp|l\\.b\\.p\\.?|l\\.l\\.?|ll|livres?|liras?|"
                "ليرة|ل\\.ل|ل ل)(?![\\p{L}])");
    return p;
}

const QRegularExpression& currencyBefore()
{
    static const QRegularExpression p =
        pattern("(?<![\\p{L}])(us\\$|\\$|usd|dollars?|دولار|lbp|l\\.b\\.p\\.?|l\\.l\\.?|ll|"
                "livres?|liras?|ليرة|ل\\.ل|ل ل)\\s*$");
    return p;
}

QRegularExpressionMatch at(const QRegularExpression& p, const QString& text, qsizetype offset)
{
    return p.match(text, offset, QRegularExpression::NormalMatch,
                   QRegularExpression::AnchorAtOffsetMatchOption);
}

QString deviseOf(const QString& word)
{
    const QString w = word.toLower();
    const bool dollar = w.contains(u'$') || w == QLatin1String("usd") ||
                        w.startsWith(QLatin1String("dollar")) || w == QStringLiteral("دولار");
    return dollar ? QStringLiteral("USD") : QStringLiteral("LBP");
}

// The amount a number at [start, end) of the text names; none when no
// currency or unit stands by it.
std::optional<Montant> around(const QString& text, qsizetype start, qsizetype end)
{
    const std::optional<double> value = CopyLensRules::number(text.mid(start, end - start));
    if (!value)
        return std::nullopt;
    if (at(squareMetres(), text, end).hasMatch())
        return Montant{*value, std::nullopt, QStringLiteral("m2"), text.mid(start, end - start)};
    if (at(squareFeet(), text, end).hasMatch())
        return Montant{*value, std::nullopt, QStringLiteral("sqft"), text.mid(start, end - start)};

    double amount = *value;
    qsizetype after = end;
    if (const QRegularExpressionMatch m = at(scale(), text, end); m.hasMatch()) {
        amount *= m.captured(1).compare(QLatin1String("k"), Qt::CaseInsensitive) == 0 ? 1e3 : 1e6;
        after = m.capturedEnd(0);
    }
    const QString brut = text.mid(start, after - start);
    if (const QRegularExpressionMatch m = at(currencyAfter(), text, after); m.hasMatch())
        return Montant{amount, deviseOf(m.captured(1)), QString(), brut};
    if (const QRegularExpressionMatch m = currencyBefore().match(text.left(start)); m.hasMatch())
        return Montant{amount, deviseOf(m.captured(1)), QString(), brut};
    return std::nullopt;
}

} // namespace

std::vector<Montant> montants(const QString& text)
{
    std::vector<Montant> out;
    for (auto it = digits().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (const std::optional<Montant> found = around(text, m.capturedStart(), m.capturedEnd()))
            out.push_back(*found);
    }
    return out;
}

std::optional<QString> enLettres(double amount, const QString& langue,
                                 const std::optional<QString>& devise)
{
    if (!std::isfinite(amount) || amount < 0 || amount >= 1e12)
        return std::nullopt;
    Words::Sum sum;
    if (devise) {
        const QString d = devise->toLower();
        if (d == QLatin1String("usd"))
            sum.devise = Devise::usd;
        else if (d == QLatin1String("lbp"))
            sum.devise = Devise::lbp;
        else
            return std::nullopt;
    }
    if (sum.devise == Devise::usd) {
        const qint64 cents = std::llround(amount * 100);
        sum.whole = cents / 100;
        sum.cents = int(cents % 100);
    } else {
        // pounds have no coins in use: worded whole
        sum.whole = std::llround(amount);
    }
    if (langue == QLatin1String("fr"))
        return Words::french(sum);
    if (langue == QLatin1String("en"))
        return Words::english(sum);
    if (langue == QLatin1String("ar"))
        return Words::arabic(sum);
    return std::nullopt;
}

double m2EnPieds(double squareMetres)
{
    return squareMetres * squareFeetPerSquareMetre;
}

double piedsEnM2(double squareFeet)
{
    return squareFeet / squareFeetPerSquareMetre;
}

} // namespace Lettres
