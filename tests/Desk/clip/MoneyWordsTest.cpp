#include "Desk/clip/MoneyWords.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

namespace {

TEST(MoneyWords, WritesAmountsInThreeLanguages)
{
    struct Case
    {
        double amount;
        const char* currency;
        const char* fr;
        const char* en;
        const char* ar;
    };
    // clang-format off
    const Case cases[] = {
        {0, "USD", "zéro dollar américain", "zero US dollars", "صفر دولار أميركي"},
        {1, "USD", "un dollar américain", "one US dollar", "دولار أميركي واحد"},
        {21, "USD", "vingt et un dollars américains", "twenty-one US dollars",
         "واحد وعشرون دولارًا أميركيًا"},
        {80, "USD", "quatre-vingts dollars américains", "eighty US dollars",
         "ثمانون دولارًا أميركيًا"},
        {1'000'000, "USD", "un million de dollars américains", "one million US dollars",
         "مليون دولار أميركي"},
        {1'250.5, "USD", "mille deux cent cinquante dollars américains et cinquante cents",
         "one thousand two hundred fifty US dollars and fifty cents",
         "ألف ومئتان وخمسون دولارًا أميركيًا وخمسون سنتًا"},
        {21, "LBP", "vingt et une livres libanaises", "twenty-one Lebanese pounds",
         "واحدة وعشرون ليرةً لبنانيةً"},
        // pounds are worded whole
        {1'500'000.6, "LBP", "un million cinq cent mille une livres libanaises",
         "one million five hundred thousand one Lebanese pounds",
         "مليون وخمسمئة ألف وواحدة ليرة لبنانية"},
        {200, "LBP", "deux cents livres libanaises", "two hundred Lebanese pounds",
         "مئتا ليرة لبنانية"},
    };
    // clang-format on
    const MoneyWords& words = MoneyWords::shared();
    ASSERT_TRUE(words.available());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " " + c.currency);
        const QString currency = QString::fromLatin1(c.currency);
        EXPECT_EQ(words.words(c.amount, QStringLiteral("fr"), currency), QString::fromUtf8(c.fr));
        EXPECT_EQ(words.words(c.amount, QStringLiteral("en"), currency), QString::fromUtf8(c.en));
        EXPECT_EQ(words.words(c.amount, QStringLiteral("ar"), currency), QString::fromUtf8(c.ar));
    }
    EXPECT_EQ(words.words(12, QStringLiteral("de"), QStringLiteral("USD")), std::nullopt);
    EXPECT_EQ(words.words(12, QStringLiteral("en"), QStringLiteral("EUR")), std::nullopt);
    EXPECT_EQ(words.words(-3, QStringLiteral("en"), QStringLiteral("USD")), std::nullopt);
}

TEST(MoneyWords, ReadsTheFirstAmountOfAText)
{
    struct Case
    {
        const char* name;
        QString text;
        QString input;  // of the first chip; empty: no chip
        QString output; // of the English chip, or the area's
    };
    const Case cases[] = {
        {"code_before", QStringLiteral("Deposit USD 2,500 by Friday"), QStringLiteral("2,500 USD"),
         QStringLiteral("two thousand five hundred US dollars")},
        {"scale_word", QStringLiteral("asking 2.5m L.L for the car"), QStringLiteral("2.5m LBP"),
         QStringLiteral("two million five hundred thousand Lebanese pounds")},
        {"first_of_two", QStringLiteral("$300 now, $700 later"), QStringLiteral("300 USD"),
         QStringLiteral("three hundred US dollars")},
        {"square_feet", QStringLiteral("about 1,500 sq ft"), QStringLiteral("1,500 sq ft"),
         QStringLiteral("139.35 m²")},
        {"a_bare_number", QStringLiteral("Room 12 on floor 3"), QString(), QString()},
        {"past_2000_characters", QString(2000, u'a') + QStringLiteral(" $5"), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MoneyChip> chips = MoneyWords::shared().chips(c.text);
        if (c.input.isEmpty()) {
            EXPECT_TRUE(chips.empty());
            continue;
        }
        ASSERT_FALSE(chips.empty());
        EXPECT_EQ(chips.front().input, c.input);
        const MoneyChip& shown = chips.size() == 3 ? chips[1] : chips.front();
        EXPECT_EQ(shown.output, c.output);
    }
}

} // namespace
