#include "privacy/Sensitive.h"

#include "TestPrint.h"
#include "base/ServerMoney.h"

#include <gtest/gtest.h>

TEST(Sensitive, Initials)
{
    struct Case
    {
        const char* name;
        QString in;
        QString want;
    };
    const Case cases[] = {
        {"two_words", "Nadia Kerr", "N.K."},
        {"hyphen_counts_as_a_break", "Anne-Marie Roy", "A.M.R."},
        {"double_hyphen_gives_no_empty_word", "Jean--Luc", "J.L."},
        {"first_three_letter_words", "Dr 2nd (Jo) Ana Bo Cy", "D.A.B."},
        {"no_letter_word", "42 (7)", "•"},
        {"full_upper_case_mapping", "ßara", "SS."},
        {"combining_mark_kept", QString::fromUtf8("e\xCC\x81lise"),
         QString::fromUtf8("E\xCC\x81.")},
        {"caseless_script", QString::fromUtf8("\xD9\x86\xD8\xA7\xD8\xAF\xD9\x8A\xD8\xA9"),
         QString::fromUtf8("\xD9\x86.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sensitive::initials(c.in), c.want);
    }
}

TEST(Sensitive, NameShowsTrimmedOrMaskedAndDashForEmpty)
{
    for (bool veiled : {false, true}) {
        SCOPED_TRACE(veiled);
        EXPECT_EQ(Sensitive::name(std::nullopt, veiled), QStringLiteral("—"));
        EXPECT_EQ(Sensitive::name(QStringLiteral("   "), veiled), QStringLiteral("—"));
        EXPECT_EQ(Sensitive::name(QStringLiteral(" — "), veiled), QStringLiteral("—"));
    }
    EXPECT_EQ(Sensitive::name(QStringLiteral("  Nadia Kerr \n"), false),
              QStringLiteral("Nadia Kerr"));
    EXPECT_EQ(Sensitive::name(QStringLiteral("  Nadia Kerr \n"), true), QStringLiteral("N.K."));
    EXPECT_EQ(Sensitive::name(QStringLiteral("007"), false), QStringLiteral("007"));
    EXPECT_EQ(Sensitive::name(QStringLiteral("007"), true), QStringLiteral("•"));
}

TEST(Sensitive, MoneyMaskedOrWholeDollars)
{
    EXPECT_EQ(Sensitive::money(ServerMoney::dollars(1500), false), QStringLiteral("$1,500"));
    EXPECT_EQ(Sensitive::money(ServerMoney::dollars(1500), true), QStringLiteral("$•••"));
    EXPECT_EQ(Sensitive::money(ServerMoney{}, true), QStringLiteral("—"));
    EXPECT_EQ(Sensitive::money(std::nullopt, false), QStringLiteral("—"));
}
