#include "Tovo/sales/BuyerMatcher.h"

#include "base/Graphemes.h"
#include "base/NameOrder.h"
#include "base/TextFold.h"

#include <QHash>

#include <algorithm>

namespace BuyerMatcher {
namespace {

constexpr int kMaxCandidates = 8;

bool keeps(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}

bool isLetter(char32_t c)
{
    return QChar::isLetter(c);
}

bool isNumber(char32_t c)
{
    return QChar::isNumber(c);
}

template <class Test> bool any(const QString& text, Test test)
{
    const QList<uint> scalars = text.toUcs4();
    return std::any_of(scalars.begin(), scalars.end(), [&](uint c) { return test(char32_t(c)); });
}

// A unit's key when it can name a buyer: its folded name without blanks,
// more than 3 characters, a letter and a digit in it.
std::optional<QString> unitKey(const NameIndexDTO::Unit& unit)
{
    if (!unit.name)
        return std::nullopt;
    QString key = fold(*unit.name);
    key.remove(u' ');
    if (Graphemes::count(key) <= 3 || !any(key, isLetter) || !any(key, isNumber))
        return std::nullopt;
    return key;
}

struct Named
{
    QString id;
    QString name;
};

QList<Named> namedClients(const NameIndexDTO& index)
{
    QList<Named> out;
    for (const NameIndexDTO::Client& c : index.clients.value_or(QList<NameIndexDTO::Client>()))
        if (c.name && !TextFold::trimBlanks(*c.name).isEmpty())
            out.append({c.id, *c.name});
    return out;
}

QString nameOf(const QList<Named>& named, const QString& id)
{
    for (const Named& n : named)
        if (n.id == id)
            return n.name;
    return {};
}

QList<BuyerMatch::Candidate> candidates(const QStringList& ids, const QList<Named>& named)
{
    QList<BuyerMatch::Candidate> out;
    for (const QString& id : ids)
        out.append({id, nameOf(named, id)});
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return NameOrder::less(a.name, b.name); });
    return out.mid(0, kMaxCandidates);
}

// The clients whose first significant word of 3 or more characters stands in
// the title, each with that word.
BuyerMatch singleWords(const QList<Named>& named, const QSet<QString>& title)
{
    QStringList ids;
    QHash<QString, QString> word;
    for (const Named& n : named) {
        for (const QString& w : significant(n.name, 3)) {
            if (!title.contains(w))
                continue;
            ids.append(n.id);
            word.insert(n.id, w);
            break;
        }
    }
    if (ids.size() == 1)
        return BuyerMatch::one(ids.first(), nameOf(named, ids.first()), word.value(ids.first()));
    if (ids.size() > 1)
        return BuyerMatch::many(candidates(ids, named));
    return BuyerMatch::nobody();
}

} // namespace

const QSet<QString>& stop()
{
    static const QSet<QString> words = [] {
        QSet<QString> out;
        for (const char* w :
             {"el",    "al",  "abou",  "abu",    "bou",  "bin",  "ben",   "ibn",     "de",
              "la",    "le",  "du",    "des",    "van",  "von",  "mr",    "mrs",     "ms",
              "dr",    "the", "and",   "et",     "with", "avec", "call",  "meeting", "visite",
              "visit", "rdv", "lunch", "dinner", "site", "zoom", "teams", "meet"})
            out.insert(QString::fromLatin1(w));
        return out;
    }();
    return words;
}

QString fold(const QString& text)
{
    QString folded = TextFold::fold(text, TextFold::Form::compatibility);
    folded.replace(QChar(0x0623), QChar(0x0627))
        .replace(QChar(0x0625), QChar(0x0627))
        .replace(QChar(0x0622), QChar(0x0627))
        .replace(QChar(0x0671), QChar(0x0627))
        .replace(QChar(0x0629), QChar(0x0647))
        .replace(QChar(0x0649), QChar(0x064A))
        .remove(QChar(0x0640));
    QString spaced;
    spaced.reserve(folded.size());
    for (const uint c : folded.toUcs4()) {
        if (keeps(char32_t(c)))
            spaced.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1));
        else
            spaced.append(u' ');
    }
    return spaced.split(u' ', Qt::SkipEmptyParts).join(u' ');
}

QStringList words(const QString& text)
{
    return fold(text).split(u' ', Qt::SkipEmptyParts);
}

QStringList significant(const std::optional<QString>& text, int min)
{
    QStringList out;
    for (const QString& w : words(text.value_or(QString())))
        if (Graphemes::count(w) >= min && !stop().contains(w))
            out.append(w);
    return out;
}

BuyerMatch match(const QString& text, const NameIndexDTO& index)
{
    const QStringList list = words(text);
    if (list.isEmpty())
        return BuyerMatch::nobody();
    const QSet<QString> title(list.begin(), list.end());
    const QList<Named> named = namedClients(index);

    QSet<QString> joined = title;
    for (qsizetype i = 0; i + 1 < list.size(); ++i)
        joined.insert(list[i] + list[i + 1]);

    // the units the title names, and the clients of their sales
    QSet<QString> hitUnits;
    std::optional<QString> firstUnit;
    for (const NameIndexDTO::Unit& u : index.units.value_or(QList<NameIndexDTO::Unit>())) {
        const std::optional<QString> key = unitKey(u);
        if (!key || !joined.contains(*key))
            continue;
        hitUnits.insert(u.id);
        if (!firstUnit)
            firstUnit = *u.name;
    }
    QStringList fromUnits;
    for (const NameIndexDTO::Sale& s : index.sales.value_or(QList<NameIndexDTO::Sale>()))
        if (s.unitId && hitUnits.contains(*s.unitId) && s.clientId)
            fromUnits.append(*s.clientId);

    // the clients whose whole name stands in the title
    QSet<QString> fromNames;
    QStringList byName;
    for (const Named& n : named) {
        const QStringList parts = significant(n.name, 2);
        if (parts.size() >= 2 && std::all_of(parts.begin(), parts.end(),
                                             [&](const QString& w) { return title.contains(w); })) {
            byName.append(n.id);
            fromNames.insert(n.id);
        }
    }

    QStringList ids;
    for (const QString& id : fromUnits + byName)
        if (!ids.contains(id) &&
            std::any_of(named.begin(), named.end(), [&](const Named& n) { return n.id == id; }))
            ids.append(id);

    if (ids.size() == 1) {
        const QString& id = ids.first();
        const QString on =
            fromNames.contains(id) ? nameOf(named, id) : firstUnit.value_or(QString());
        return BuyerMatch::one(id, nameOf(named, id), on);
    }
    if (ids.size() > 1)
        return BuyerMatch::many(candidates(ids, named));
    return singleWords(named, title);
}

} // namespace BuyerMatcher
