#include "Desk/screen/PhoneRules.h"

#include <QHash>
#include <QRegularExpression>

namespace PhoneRules {
namespace {

const QStringList& mobiles8()
{
    static const QStringList prefixes = {"70", "71", "76", "78", "79", "81"};
    return prefixes;
}

bool plausible(const QString& number)
{
    if (number.size() < 8 || number.size() > 15)
        return false;
    if (number.startsWith(QLatin1String("961"))) {
        const QString rest = number.mid(3);
        if (rest.size() == 8)
            return mobiles8().contains(rest.left(2));
        return rest.size() == 7 && rest[0] != u'0' && rest[0] != u'2';
    }
    if (number.startsWith(u'1'))
        return number.size() == 11 && number[1] != u'0' && number[1] != u'1';
    return true;
}

} // namespace

std::optional<QString> international(const QString& raw, const QString& country)
{
    qsizetype from = 0;
    qsizetype to = raw.size();
    while (from < to && (raw[from] == u' ' || raw[from] == u'\t'))
        ++from;
    while (to > from && (raw[to - 1] == u' ' || raw[to - 1] == u'\t'))
        --to;
    const QString t = raw.mid(from, to - from);
    static const QRegularExpression date(
        QStringLiteral(R"(^[0-9]{1,4}[./-][0-9]{1,2}[./-][0-9]{1,4}$)"));
    if (date.match(t).hasMatch())
        return std::nullopt;

    QString digits;
    for (const QChar c : t)
        if (c >= u'0' && c <= u'9')
            digits += c;
    const bool grouped = t.contains(u' ') || t.contains(u'-') || t.contains(u'.');

    QString candidate;
    if (t.startsWith(u'+'))
        candidate = digits;
    else if (digits.startsWith(QLatin1String("00")))
        candidate = digits.mid(2);
    else if (country == u"1" && digits.startsWith(QLatin1String("011")))
        candidate = digits.mid(3);
    else if (digits.startsWith(country) && digits.size() >= country.size() + 7)
        candidate = digits;
    else if (digits.startsWith(u'0') && country != u"1")
        // Italian numbers keep their leading 0 after the country code
        candidate = country + (country == u"39" ? digits : digits.mid(1));
    else if (grouped && ((country == u"961" && (digits.size() == 7 || digits.size() == 8)) ||
                         (country == u"1" && digits.size() == 10)))
        candidate = country + digits;
    else
        return std::nullopt;
    if (!plausible(candidate))
        return std::nullopt;
    return candidate;
}

QStringList find(const QString& text, const QString& country)
{
    static const QRegularExpression candidates(
        QStringLiteral(R"((?:\+|00)?[0-9][0-9 ().\-]{5,}[0-9])"));
    QStringList found;
    auto it = candidates.globalMatch(text);
    while (it.hasNext()) {
        const std::optional<QString> number = international(it.next().captured(0), country);
        if (number && !found.contains(*number))
            found << *number;
    }
    return found;
}

QString pretty(const QString& number)
{
    if (!number.startsWith(QLatin1String("961")))
        return u'+' + number;
    const QString local = number.mid(3);
    if (local.size() < 7)
        return u'+' + number;
    if (local.size() == 8)
        return QStringLiteral("+961 %1 %2 %3").arg(local.left(2), local.mid(2, 3), local.mid(5));
    return QStringLiteral("+961 %1 %2 %3").arg(local.left(1), local.mid(1, 3), local.mid(4));
}

QString callingCode(const std::optional<QString>& region)
{
    static const QHash<QString, QString> codes = {
        {"LB", "961"}, {"SY", "963"}, {"JO", "962"}, {"IQ", "964"}, {"AE", "971"}, {"SA", "966"},
        {"QA", "974"}, {"KW", "965"}, {"BH", "973"}, {"OM", "968"}, {"EG", "20"},  {"TR", "90"},
        {"CY", "357"}, {"GR", "30"},  {"MA", "212"}, {"DZ", "213"}, {"TN", "216"}, {"FR", "33"},
        {"BE", "32"},  {"CH", "41"},  {"LU", "352"}, {"MC", "377"}, {"DE", "49"},  {"AT", "43"},
        {"NL", "31"},  {"GB", "44"},  {"IE", "353"}, {"ES", "34"},  {"PT", "351"}, {"IT", "39"},
        {"SE", "46"},  {"NO", "47"},  {"DK", "45"},  {"FI", "358"}, {"PL", "48"},  {"US", "1"},
        {"CA", "1"},   {"MX", "52"},  {"BR", "55"},  {"AR", "54"},  {"AU", "61"},  {"NZ", "64"},
        {"ZA", "27"},  {"NG", "234"}, {"CI", "225"}, {"SN", "221"}, {"IN", "91"},
    };
    if (!region)
        return QStringLiteral("961");
    return codes.value(region->toUpper(), QStringLiteral("961"));
}

} // namespace PhoneRules
