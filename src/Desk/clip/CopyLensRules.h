#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the copy lens reads in a copied text: one amount in Lebanese pounds
// or US dollars, and an Arabic text worth translating.
namespace CopyLensRules {

enum class Currency { lbp, usd };

struct Amount
{
    double value = 0; // always greater than 0
    Currency currency = Currency::lbp;
    bool operator==(const Amount&) const = default;
};

inline constexpr int maxAmountText = 40; // characters, after trimming
inline constexpr int minTranslated = 4;  // characters, after trimming
inline constexpr int maxTranslated = 600;
inline constexpr double defaultRate = 89500; // pounds for one dollar
// A character takes a few UTF-16 units at most in any text worth reading: a
// text longer than this many units per allowed character is too long
// without counting, and a cut by characters looks at that head only.
inline constexpr qsizetype unitsPerCharacter = 16;

// The words that name Lebanese pounds and US dollars, lower-case.
const QStringList& lbpWords();
const QStringList& usdWords();

// The one amount of a short text that names exactly one currency.
std::optional<Amount> amount(const QString& text);
// A written number in either convention of grouping and decimal marks:
// "1.250,50", "1,250.50", "15 000 000", "1'250".
std::optional<double> number(const QString& text);
// The value in the en_US style with exactly `decimals` fraction digits.
QString group(double value, int decimals);
// The amount in the other currency at `rate` pounds to the dollar.
QString converted(const Amount& amount, double rate);
// The amount as read.
QString shown(const Amount& amount);
// Whether a text in `language` is one to translate: Arabic, 4 to 600 characters.
bool translatable(const QString& text, const std::optional<QString>& language);

} // namespace CopyLensRules
