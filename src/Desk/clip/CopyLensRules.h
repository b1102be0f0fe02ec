#pragma once

#include "pills/PillContent.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the copy lens reads in a copied text: one amount in Lebanese pounds
// or US dollars, and an Arabic text worth translating; what it shows of a
// finished translation, and what the veil takes off the band.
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

// How long the lens's pills show, and how long the veil is watched after the
// last of them: past a minute of waiting for the band and a translation's time.
inline constexpr double watchSeconds = 80;
inline constexpr double moneySeconds = 8;
inline constexpr double translationSeconds = 10;
inline constexpr double missingSeconds = 8;

// The id of the lens's own pills.
inline constexpr char pillId[] = "lens";

// A translation that finished, as the lens decides on it.
struct Finished
{
    bool veiled = false; // the veil is up now
    int copy = 0;        // the copy it translates, counted as the lens counts copies
    int latest = 0;      // the newest copy
};
// Shown only unveiled and for the newest copy: the veil, or a newer copy,
// drops what was under way.
bool shows(const Finished& finished);

bool isLensPill(const PillContent& pill);
// Whether the veil takes the pill on the band down: a lens pill, nothing else.
bool takenDownByVeil(const PillContent& pill, bool veiled);

} // namespace CopyLensRules
