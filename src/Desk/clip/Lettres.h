#pragma once

#include <QString>

#include <optional>
#include <vector>

// The amounts of a text and their words, in native code: the four functions
// that the money words call.
namespace Lettres {

inline constexpr double squareFeetPerSquareMetre = 10.7639;

enum class Devise { usd, lbp };

// One amount found in a text.
struct Montant
{
    double montant = 0;            // the value, with "k" and "million" applied
    std::optional<QString> devise; // "USD" or "LBP"; none for an area
    QString unite;                 // "m2" or "sqft" for an area, else empty
    QString brut;                  // the number as written, with its scale word
    bool operator==(const Montant&) const = default;
};

// Every amount of money (a number beside a dollar or pound word) and every
// area (a number before a unit of area), in the order of the text.
std::vector<Montant> montants(const QString& text);
// The amount in words in "fr", "en" or "ar", with the currency's name when it
// is "USD" or "LBP" (in any case): dollars with their cents, pounds whole.
// None for another language or currency, or an amount below 0 or of a
// trillion and more.
std::optional<QString> enLettres(double amount, const QString& langue,
                                 const std::optional<QString>& devise);
double m2EnPieds(double squareMetres);
double piedsEnM2(double squareFeet);

// The words of one language, for a whole amount and its cents.
namespace Words {
struct Sum
{
    qint64 whole = 0;
    int cents = 0; // dollars only
    std::optional<Devise> devise;
};
QString english(const Sum& sum);
QString french(const Sum& sum);
QString arabic(const Sum& sum);
} // namespace Words

} // namespace Lettres
