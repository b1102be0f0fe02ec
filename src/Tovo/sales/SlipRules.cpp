#include "Tovo/sales/SlipRules.h"

#include "base/Graphemes.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace SlipRules {

namespace {

constexpr QRegularExpression::PatternOptions kUnicode =
    QRegularExpression::UseUnicodePropertiesOption;
constexpr QRegularExpression::PatternOptions kAnyCase =
    QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;
constexpr int kPartyLength = 80; // characters
constexpr int kLongestMonth = 4; // characters looked up before the three-letter key

struct Currency
{
    QString pattern;
    QString code;
};

// clang-format off
const Currency kCurrencies[] = {
    {QStringLiteral(R"((?:USD|US\$|\$))"),             QStringLiteral("USD")},
    {QStringLiteral(R"((?:LBP|L\.\s?L\.?|ل\.ل|ليرة))"), QStringLiteral("LBP")},
};
// clang-format on

const QString kNumber =
    QStringLiteral(R"((\d{1,3}(?:[.,\s]\d{3})+(?:[.,]\d{1,2})?|\d+(?:[.,]\d{1,2})?))");

const QStringList kAmountKeys = {QStringLiteral("amount"), QStringLiteral("montant"),
                                 QStringLiteral("المبلغ"), QStringLiteral("total"),
                                 QStringLiteral("sum")};

struct Month
{
    const char* key; // UTF-8
    int number;
};

// clang-format off
const Month kMonths[] = {
    {"jan", 1}, {"feb", 2}, {"fév", 2}, {"fev", 2}, {"mar", 3}, {"apr", 4}, {"avr", 4},
    {"may", 5}, {"mai", 5}, {"jun", 6}, {"juin", 6}, {"jul", 7}, {"juil", 7}, {"aug", 8},
    {"aoû", 8}, {"aou", 8}, {"sep", 9}, {"oct", 10}, {"nov", 11}, {"dec", 12}, {"déc", 12},
};
// clang-format on

// A whole number of decimal digits in any script; none for anything else.
std::optional<int> whole(const QString& text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c.category() != QChar::Number_DecimalDigit)
            return std::nullopt;
        value = value * 10 + c.digitValue();
    }
    return value;
}

std::optional<int> month(const QString& name)
{
    const QString lower = name.toLower();
    for (const int length : {kLongestMonth, kLongestMonth - 1}) {
        if (lower.size() < length)
            continue;
        const QString key = lower.left(length);
        for (const Month& m : kMonths)
            if (key == QString::fromUtf8(m.key))
                return m.number;
    }
    return std::nullopt;
}

QString ymd(int year, int month, int day)
{
    return QString::asprintf("%04d-%02d-%02d", year, month, day);
}

// Plain decimal text, leading zeros and a bare point allowed: "007.5", "5.".
std::optional<Decimal> plainDecimal(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0 && text.indexOf(u'.', point + 1) >= 0)
        return std::nullopt;
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const QString json = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    return Decimal::parse(json.toStdString());
}

// One currency's two ways round, compiled once.
struct CurrencyPatterns
{
    QRegularExpression mark;
    QRegularExpression before; // the mark, then the amount
    QRegularExpression after;  // the amount, then the mark
    QString code;
};

const std::vector<CurrencyPatterns>& currencyPatterns()
{
    static const std::vector<CurrencyPatterns> table = [] {
        std::vector<CurrencyPatterns> out;
        const QString gap = QStringLiteral(R"(\s?)");
        for (const Currency& c : kCurrencies)
            out.push_back({QRegularExpression(c.pattern, kAnyCase),
                           QRegularExpression(c.pattern + gap + kNumber, kAnyCase),
                           QRegularExpression(kNumber + gap + c.pattern, kAnyCase), c.code});
        return out;
    }();
    return table;
}

std::optional<SlipMoney> moneyOn(const QString& line)
{
    static const QRegularExpression blank(QStringLiteral(R"(\s)"), kUnicode);
    for (const CurrencyPatterns& currency : currencyPatterns()) {
        for (const QRegularExpression* pattern : {&currency.before, &currency.after}) {
            const QRegularExpressionMatch match = pattern->match(line);
            if (!match.hasMatch())
                continue;
            QString figures = match.captured(0);
            figures.remove(currency.mark);
            figures.remove(blank);
            const std::optional<Decimal> amount = number(figures);
            if (amount && !amount->negative && !amount->isZero())
                return SlipMoney{*amount, currency.code};
        }
    }
    return std::nullopt;
}

// Day and month of a numeric date; none when they could be swapped or are
// out of range.
std::optional<QString> numericDate(const QString& matched)
{
    const QStringList parts =
        matched.split(QRegularExpression(QStringLiteral(R"([/.\-])")), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    const std::optional<int> a = whole(parts[0]);
    const std::optional<int> b = whole(parts[1]);
    const std::optional<int> year = whole(parts[2]);
    if (!a || !b || !year)
        return std::nullopt;
    int day = 0;
    int month = 0;
    if (*a == *b) {
        day = month = *a;
    } else if (*a >= 13 && *b <= 12) {
        day = *a;
        month = *b;
    } else if (*b >= 13 && *a <= 12) {
        day = *b;
        month = *a;
    } else {
        return std::nullopt; // 03/04: the third of April or the fourth of March
    }
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return std::nullopt;
    return ymd(*year, month, day);
}

std::optional<QString> namedDate(const QString& matched)
{
    const QStringList pieces = matched.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;
    const std::optional<int> day = whole(pieces[0]);
    const std::optional<int> year = whole(pieces[2]);
    if (!day || !year)
        return std::nullopt;
    const std::optional<int> number = month(pieces[1]);
    if (!number || *day < 1 || *day > 31)
        return std::nullopt;
    return ymd(*year, *number, *day);
}

bool isSkipped(QChar c)
{
    return c == u' ' || c == u':' || c == u'-';
}

} // namespace

const QStringList& payerLabels()
{
    static const QStringList labels = {
        QStringLiteral("ordering customer"),
        QStringLiteral("remitter"),
        QStringLiteral("from"),
        QStringLiteral("de la part de"),
        QStringLiteral("donneur d'ordre"),
        QStringLiteral("payer"),
    };
    return labels;
}

const QStringList& beneficiaryLabels()
{
    static const QStringList labels = {QStringLiteral("beneficiary name"),
                                       QStringLiteral("beneficiary"),
                                       QStringLiteral("bénéficiaire"), QStringLiteral("to")};
    return labels;
}

std::optional<Decimal> number(const QString& text)
{
    QString kept;
    bool digit = false;
    for (const char32_t c : text.toUcs4()) {
        if (c == U',' || c == U'.') {
            kept += QChar(c);
            continue;
        }
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Number_DecimalDigit) {
            // the digits of every script read as the same figures
            kept += QChar(u'0' + QChar::digitValue(c));
            digit = true;
        } else if (category == QChar::Number_Letter || category == QChar::Number_Other) {
            kept += QString::fromUcs4(&c, 1); // a number, but not one the parser takes
            digit = true;
        }
    }
    if (!digit)
        return std::nullopt;
    const qsizetype comma = kept.lastIndexOf(u',');
    const qsizetype dot = kept.lastIndexOf(u'.');
    if (comma < 0 && dot >= 0) {
        if (kept.size() - dot - 1 == 3 || kept.count(u'.') >= 2)
            kept.remove(u'.'); // 1.500, 1.500.00
    } else if (dot < 0 && comma >= 0) {
        if (kept.size() - comma - 1 == 2 && kept.count(u',') == 1)
            kept.replace(u',', u'.'); // 12,50
        else
            kept.remove(u','); // 4,000, 1,000,00
    } else if (dot >= 0 && comma >= 0) {
        if (dot < comma) {
            kept.remove(u'.'); // 12.500,50
            kept.replace(u',', u'.');
        } else {
            kept.remove(u','); // 12,500.00
        }
    }
    return plainDecimal(kept);
}

std::optional<SlipMoney> money(const QStringList& lines)
{
    QStringList keyed;
    for (const QString& line : lines) {
        const QString lower = line.toLower();
        if (std::any_of(kAmountKeys.begin(), kAmountKeys.end(),
                        [&lower](const QString& key) { return lower.contains(key); }))
            keyed.append(line);
    }
    for (const QStringList* list : {static_cast<const QStringList*>(&keyed), &lines})
        for (const QString& line : *list)
            if (std::optional<SlipMoney> found = moneyOn(line))
                return found;
    return std::nullopt;
}

std::optional<QString> date(const QStringList& lines)
{
    static const QRegularExpression iso(QStringLiteral(R"(\b(20\d{2})-(\d{2})-(\d{2})\b)"),
                                        kUnicode);
    static const QRegularExpression numeric(
        QStringLiteral(R"(\b(\d{1,2})[/.\-](\d{1,2})[/.\-](20\d{2})\b)"), kUnicode);
    static const QRegularExpression named(
        QStringLiteral(R"(\b(\d{1,2})\s+([A-Za-zéû]{3,5})\.?\s+(20\d{2})\b)"), kUnicode);
    for (const QString& line : lines) {
        if (const QRegularExpressionMatch m = iso.match(line); m.hasMatch())
            return m.captured(0);
        // the first numeric date decides, even when it gives none
        if (const QRegularExpressionMatch m = numeric.match(line); m.hasMatch())
            return numericDate(m.captured(0));
        if (const QRegularExpressionMatch m = named.match(line); m.hasMatch())
            if (std::optional<QString> found = namedDate(m.captured(0)))
                return found;
    }
    return std::nullopt;
}

std::optional<QString> reference(const QStringList& lines)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?i)(ref(erence)?|référence|transaction( id)?|txn)\s*(no\.?|n°|#)?\s*)"
                       R"([:#]?\s*([A-Z0-9][A-Z0-9\-/]{5,}))"),
        kUnicode);
    static const QRegularExpression separators(QStringLiteral("[ :#]"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = pattern.match(line);
        if (!m.hasMatch())
            continue;
        const QStringList pieces = m.captured(0).split(separators, Qt::SkipEmptyParts);
        if (pieces.isEmpty())
            continue;
        const QString& last = pieces.back();
        const bool figure =
            std::any_of(last.begin(), last.end(), [](QChar c) { return c.isNumber(); });
        // "Reference Number: none" stops at a word without a digit
        if (last.size() > 5 && figure)
            return last;
    }
    return std::nullopt;
}

std::optional<QString> party(const QStringList& lines, const QStringList& labels)
{
    for (const QString& line : lines) {
        const QString lower = line.toLower();
        const auto label = std::find_if(labels.begin(), labels.end(), [&lower](const QString& l) {
            // "total" is no "to": the label ends the word
            return lower.startsWith(l) &&
                   (lower.size() == l.size() || isSkipped(lower.at(l.size())));
        });
        if (label == labels.end())
            continue;
        QString value = line.mid(label->size());
        qsizetype skip = 0;
        while (skip < value.size() && isSkipped(value.at(skip)))
            ++skip;
        value = value.mid(skip).trimmed();
        if (Graphemes::count(value) > 2)
            return Graphemes::first(value, kPartyLength);
    }
    return std::nullopt;
}

SlipRead read(const QStringList& lines)
{
    SlipRead slip;
    if (const std::optional<SlipMoney> found = money(lines)) {
        slip.amount = found->amount;
        slip.currency = found->currency;
    }
    slip.date = date(lines);
    slip.reference = reference(lines);
    slip.payer = party(lines, payerLabels());
    slip.beneficiary = party(lines, beneficiaryLabels());
    return slip;
}

} // namespace SlipRules
