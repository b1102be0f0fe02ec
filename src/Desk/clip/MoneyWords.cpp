#include "Desk/clip/MoneyWords.h"

#include "Desk/clip/CopyLensRules.h"
#include "Desk/clip/Lettres.h"
#include "base/Graphemes.h"

namespace {

struct Language
{
    const char* label;
    const char* code;
};

const Language kLanguages[] = {{"FR", "fr"}, {"EN", "en"}, {"AR", "ar"}};

} // namespace

MoneyWords& MoneyWords::shared()
{
    static MoneyWords words;
    return words;
}

MoneyWords::MoneyWords()
{
    const std::optional<QString> probe = words(385000, QStringLiteral("en"), QStringLiteral("usd"));
    m_available = probe && !probe->isEmpty();
}

std::optional<QString> MoneyWords::words(double amount, const QString& language,
                                         const std::optional<QString>& currency) const
{
    return Lettres::enLettres(amount, language, currency);
}

std::vector<MoneyChip> MoneyWords::chips(const QString& text) const
{
    if (!m_available)
        return {};
    const QString head = Graphemes::first(
        text.left(readCharacters * CopyLensRules::unitsPerCharacter), readCharacters);
    const std::vector<Lettres::Montant> found = Lettres::montants(head);
    if (found.empty())
        return {};
    const Lettres::Montant& first = found.front();
    if (first.unite == QLatin1String("m2"))
        return {{QStringLiteral("sq ft"), first.brut + QStringLiteral(" m²"),
                 number(Lettres::m2EnPieds(first.montant)) + QStringLiteral(" sq ft")}};
    if (first.unite == QLatin1String("sqft"))
        return {{QStringLiteral("m²"), first.brut + QStringLiteral(" sq ft"),
                 number(Lettres::piedsEnM2(first.montant)) + QStringLiteral(" m²")}};
    const QString input = first.devise ? first.brut + u' ' + *first.devise : first.brut;
    std::vector<MoneyChip> out;
    for (const Language& l : kLanguages) {
        if (const std::optional<QString> w =
                words(first.montant, QString::fromLatin1(l.code), first.devise))
            out.push_back({QString::fromLatin1(l.label), input, *w});
    }
    return out;
}

QString MoneyWords::number(double value)
{
    QString s = CopyLensRules::group(value, 2);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}
