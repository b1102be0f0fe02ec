#pragma once

#include <QString>

#include <optional>
#include <vector>

// One "in words" chip of a copied text.
struct MoneyChip
{
    QString label;  // "FR", "EN", "AR"; for an area the unit converted to, "sq ft" or "m²"
    QString input;  // what was read, as written, with its currency or unit
    QString output; // the words, or the converted area with its unit
    bool operator==(const MoneyChip&) const = default;
};

// The first amount of a text written out in French, English and Arabic in its
// own currency, or an area converted between square metres and square feet.
// The words are built into the program.
class MoneyWords
{
public:
    static MoneyWords& shared();
    MoneyWords();

    // Whether the words can be made; known once, at creation.
    bool available() const { return m_available; }
    // The amount in words in one language ("fr", "en", "ar").
    std::optional<QString> words(double amount, const QString& language,
                                 const std::optional<QString>& currency) const;
    // The chips of a text's first amount, in the order FR, EN, AR; empty
    // when it holds none.
    std::vector<MoneyChip> chips(const QString& text) const;

    // The en_US style with at most two fraction digits: 1,560.77.
    static QString number(double value);

    static constexpr int readCharacters = 2000; // of a text, the first this many

private:
    bool m_available = false;
};
