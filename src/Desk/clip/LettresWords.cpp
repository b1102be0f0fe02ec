// The words of amounts in English, French and Arabic, for Lettres.
#include "Desk/clip/Lettres.h"

#include <QStringList>

namespace Lettres::Words {
namespace {

struct Scale
{
    qint64 size;
    const char* en;
};

// clang-format off
const Scale kScales[] = {{1'000'000'000, "billion"}, {1'000'000, "million"}, {1'000, "thousand"}};
// clang-format on

QString txt(const char* text)
{
    return QString::fromUtf8(text);
}

// ---- English: "three hundred eighty-five thousand"

QString englishBelow100(int n)
{
    static const char* const ones[] = {"zero",    "one",     "two",       "three",    "four",
                                       "five",    "six",     "seven",     "eight",    "nine",
                                       "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                       "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                       "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (n < 20)
        return txt(ones[n]);
    QString s = txt(tens[n / 10]);
    if (n % 10)
        s += u'-' + englishBelow100(n % 10);
    return s;
}

QString englishBelow1000(int n)
{
    QStringList parts;
    if (n >= 100)
        parts << englishBelow100(n / 100) + QStringLiteral(" hundred");
    if (n % 100)
        parts << englishBelow100(n % 100);
    return parts.join(u' ');
}

QString englishNumber(qint64 n)
{
    if (n == 0)
        return QStringLiteral("zero");
    QStringList parts;
    for (const Scale& s : kScales) {
        if (n >= s.size) {
            parts << englishBelow1000(int(n / s.size)) + u' ' + txt(s.en);
            n %= s.size;
        }
    }
    if (n)
        parts << englishBelow1000(int(n));
    return parts.join(u' ');
}

// ---- French: traditional spelling, "quatre-vingts" and "deux cents" only at
// the end or before million and milliard, "mille" invariable

const char* const kFrenchUnits[] = {"zéro",  "un",     "deux",     "trois",  "quatre", "cinq",
                                    "six",   "sept",   "huit",     "neuf",   "dix",    "onze",
                                    "douze", "treize", "quatorze", "quinze", "seize"};

QString frenchBelow100(int n, bool last)
{
    if (n < 17)
        return txt(kFrenchUnits[n]);
    if (n < 20)
        return QStringLiteral("dix-") + txt(kFrenchUnits[n - 10]);
    static const char* const tens[] = {"",         "",          "vingt",   "trente",
                                       "quarante", "cinquante", "soixante"};
    const int t = n / 10;
    const int u = n % 10;
    if (t <= 6) {
        const QString base = txt(tens[t]);
        if (u == 0)
            return base;
        return base + (u == 1 ? QStringLiteral(" et un") : u'-' + txt(kFrenchUnits[u]));
    }
    if (t == 7)
        return u == 1 ? QStringLiteral("soixante et onze")
                      : QStringLiteral("soixante-") + frenchBelow100(10 + u, last);
    if (t == 8 && u == 0)
        return last ? QStringLiteral("quatre-vingts") : QStringLiteral("quatre-vingt");
    if (t == 8)
        return QStringLiteral("quatre-vingt-") + txt(kFrenchUnits[u]);
    return QStringLiteral("quatre-vingt-") + frenchBelow100(10 + u, last);
}

// `last`: nothing follows, or a noun (million, milliard) that lets "cents" agree.
QString frenchBelow1000(int n, bool last)
{
    const int h = n / 100;
    const int r = n % 100;
    QString s;
    if (h == 1)
        s = QStringLiteral("cent");
    else if (h > 1)
        s = txt(kFrenchUnits[h]) + QStringLiteral(" cent") +
            (r == 0 && last ? QStringLiteral("s") : QString());
    if (r)
        s = (s.isEmpty() ? QString() : s + u' ') + frenchBelow100(r, last);
    return s;
}

QString frenchNumber(qint64 n, bool feminine)
{
    if (n == 0)
        return QStringLiteral("zéro");
    QStringList parts;
    const auto noun = [&](qint64 size, const char* one, const char* many) {
        const qint64 k = n / size;
        if (k == 1)
            parts << txt(one);
        else if (k > 1)
            parts << frenchBelow1000(int(k), true) + u' ' + txt(many);
        n %= size;
    };
    noun(1'000'000'000, "un milliard", "milliards");
    noun(1'000'000, "un million", "millions");
    const qint64 k = n / 1000;
    if (k == 1)
        parts << QStringLiteral("mille");
    else if (k > 1)
        parts << frenchBelow1000(int(k), false) + QStringLiteral(" mille");
    n %= 1000;
    if (n) {
        QString rest = frenchBelow1000(int(n), true);
        // "vingt et une livres"
        if (feminine && rest.endsWith(QLatin1String("un")))
            rest += u'e';
        parts << rest;
    }
    return parts.join(u' ');
}

// ---- Arabic: the counted noun after the number (singular after 100 and
// above, plural after 3 to 10, accusative after 11 to 99), the units taking
// the gender opposite to a masculine noun's

const char* const kArabicM[] = {"",    "واحد", "اثنان",  "ثلاثة", "أربعة", "خمسة",
                                "ستة", "سبعة", "ثمانية", "تسعة",  "عشرة"};
const char* const kArabicF[] = {"",   "واحدة", "اثنتان", "ثلاث", "أربع", "خمس",
                                "ست", "سبع",   "ثماني",  "تسع",  "عشر"};

QString arabicBelow100(int n, bool feminine)
{
    if (n <= 10)
        return txt(feminine ? kArabicF[n] : kArabicM[n]);
    if (n == 11)
        return txt(feminine ? "إحدى عشرة" : "أحد عشر");
    if (n == 12)
        return txt(feminine ? "اثنتا عشرة" : "اثنا عشر");
    if (n < 20)
        return feminine ? txt(kArabicF[n - 10]) + txt(" عشرة")
                        : txt(kArabicM[n - 10]) + txt(" عشر");
    static const char* const tens[] = {"",      "",     "عشرون", "ثلاثون", "أربعون",
                                       "خمسون", "ستون", "سبعون", "ثمانون", "تسعون"};
    const QString t = txt(tens[n / 10]);
    if (n % 10 == 0)
        return t;
    return arabicBelow100(n % 10, feminine) + txt(" و") + t;
}

// `construct`: a noun follows right after, so two hundred reads "مئتا".
QString arabicBelow1000(int n, bool feminine, bool construct)
{
    static const char* const hundreds[] = {"",       "مئة",   "مئتان",  "ثلاثمئة", "أربعمئة",
                                           "خمسمئة", "ستمئة", "سبعمئة", "ثمانمئة", "تسعمئة"};
    const int h = n / 100;
    const int r = n % 100;
    QStringList parts;
    if (h)
        parts << (h == 2 && r == 0 && construct ? txt("مئتا") : txt(hundreds[h]));
    if (r)
        parts << arabicBelow100(r, feminine);
    return parts.join(txt(" و"));
}

struct ArabicScale
{
    qint64 size;
    const char *one, *two, *few; // "ألف", "ألفان", "آلاف"
};

QString arabicNumber(qint64 n, bool feminine, bool construct)
{
    if (n == 0)
        return txt("صفر");
    // clang-format off
    static const ArabicScale scales[] = {
        {1'000'000'000, "مليار", "ملياران", "مليارات"},
        {1'000'000,     "مليون", "مليونان", "ملايين"},
        {1'000,         "ألف",   "ألفان",   "آلاف"},
    };
    // clang-format on
    QStringList parts;
    for (const ArabicScale& s : scales) {
        const qint64 k = n / s.size;
        n %= s.size;
        if (k == 1)
            parts << txt(s.one);
        else if (k == 2)
            parts << txt(s.two);
        else if (k > 2) {
            const int r = int(k % 100);
            const bool few = r >= 3 && r <= 10;
            parts << arabicBelow1000(int(k), false, true) + u' ' + txt(few ? s.few : s.one);
        }
    }
    if (n)
        parts << arabicBelow1000(int(n), feminine, construct);
    return parts.join(txt(" و"));
}

struct ArabicNoun
{
    const char *single, *dual, *plural, *accusative, *one;
};

// clang-format off
const ArabicNoun kDollar{"دولار أميركي", "دولاران أميركيان", "دولارات أميركية",
                         "دولارًا أميركيًا", "واحد"};
const ArabicNoun kPound{"ليرة لبنانية", "ليرتان لبنانيتان", "ليرات لبنانية",
                        "ليرةً لبنانيةً", "واحدة"};
// clang-format on

QString arabicCounted(qint64 n, const ArabicNoun& noun, bool feminine)
{
    if (n == 0)
        return txt("صفر ") + txt(noun.single);
    if (n == 1)
        return txt(noun.single) + u' ' + txt(noun.one);
    if (n == 2)
        return txt(noun.dual);
    const int r = int(n % 100);
    if (r >= 3 && r <= 10)
        return arabicNumber(n, feminine, false) + u' ' + txt(noun.plural);
    if (r >= 11)
        return arabicNumber(n, feminine, false) + u' ' + txt(noun.accusative);
    return arabicNumber(n, feminine, true) + u' ' + txt(noun.single);
}

QString arabicCents(int c)
{
    if (c == 1)
        return txt(" وسنت واحد");
    if (c == 2)
        return txt(" وسنتان");
    if (c <= 10)
        return txt(" و") + txt(kArabicM[c]) + txt(" سنتات");
    return txt(" و") + arabicBelow100(c, false) + txt(" سنتًا");
}

} // namespace

QString english(const Sum& sum)
{
    QString s = englishNumber(sum.whole);
    if (!sum.devise)
        return s;
    const bool one = sum.whole == 1;
    switch (*sum.devise) {
    case Devise::usd:
        s += one ? QStringLiteral(" US dollar") : QStringLiteral(" US dollars");
        break;
    case Devise::lbp:
        s += one ? QStringLiteral(" Lebanese pound") : QStringLiteral(" Lebanese pounds");
        break;
    }
    if (sum.cents)
        s += QStringLiteral(" and ") + englishNumber(sum.cents) +
             (sum.cents == 1 ? QStringLiteral(" cent") : QStringLiteral(" cents"));
    return s;
}

QString french(const Sum& sum)
{
    const bool pounds = sum.devise == Devise::lbp;
    QString s = frenchNumber(sum.whole, pounds);
    if (!sum.devise)
        return s;
    const bool many = sum.whole >= 2;
    // "un million de dollars", but "un million deux cent mille dollars"
    const bool de = sum.whole >= 1'000'000 && sum.whole % 1'000'000 == 0;
    s += de ? QStringLiteral(" de ") : QStringLiteral(" ");
    if (pounds)
        s += many ? QStringLiteral("livres libanaises") : QStringLiteral("livre libanaise");
    else
        s += many ? QStringLiteral("dollars américains") : QStringLiteral("dollar américain");
    if (sum.cents)
        s += QStringLiteral(" et ") + frenchNumber(sum.cents, false) +
             (sum.cents > 1 ? QStringLiteral(" cents") : QStringLiteral(" cent"));
    return s;
}

QString arabic(const Sum& sum)
{
    if (!sum.devise)
        return arabicNumber(sum.whole, false, false);
    const bool pounds = *sum.devise == Devise::lbp;
    QString s = arabicCounted(sum.whole, pounds ? kPound : kDollar, pounds);
    if (sum.cents)
        s += arabicCents(sum.cents);
    return s;
}

} // namespace Lettres::Words
