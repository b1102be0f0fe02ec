#include "Tovo/talk/TalkRules.h"

#include <gtest/gtest.h>

namespace {

struct PlainCase
{
    const char* name;
    const char* in;
    const char* want;
};

// clang-format off
const PlainCase kPlain[] = {
    {.name = "colon_and_semicolon_lines_take_a_space_only",
     .in = "Three things:\nfirst;\nlast", .want = "Three things: first; last."},
    {.name = "empty_table_cells_collapse_to_one_comma",
     .in = "| Lina | | | $6,000 |\n|---|---|---|---|", .want = "Lina, $6,000."},
    {.name = "no_space_before_punctuation",
     .in = "Paid **today** , not tomorrow !", .want = "Paid today, not tomorrow!"},
    {.name = "headings_and_numbered_items_become_sentences",
     .in = "## Late\n1. Lina\n2) Omar\r\n", .want = "Late. Lina. Omar."},
    {.name = "underscores_inside_words_stay",
     .in = "_note_ on file_name", .want = "note on file_name."},
    {.name = "arabic_passes_untouched",
     .in = "- \u0645\u0631\u062d\u0628\u0627 \u0661\u0662", .want = "\u0645\u0631\u062d\u0628\u0627 \u0661\u0662."},
    {.name = "empty_text", .in = "", .want = ""},
};
// clang-format on

TEST(TalkRules, Plain)
{
    for (const PlainCase& c : kPlain) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TalkRules::plain(QString::fromUtf8(c.in)).toStdString(), c.want);
    }
}

TEST(TalkRules, SentencesKeepFiguresAndEndsWithoutMark)
{
    EXPECT_EQ(TalkRules::sentences(QStringLiteral("Is it 2.5? Yes!Really. and more")),
              (QStringList{"Is it 2.5?", "Yes!Really.", "and more"}));
    EXPECT_TRUE(TalkRules::sentences(QStringLiteral("  \t ")).isEmpty());
}

TEST(TalkRules, SpokenEmptyTextSaysNothing)
{
    EXPECT_EQ(TalkRules::spoken(QString(), false), (TalkRules::Spoken{QString(), false}));
}

TEST(TalkRules, SpokenLongSentenceWithoutSpaceIsCutAtTheLimit)
{
    const QString word(900, u'x');
    const TalkRules::Spoken s = TalkRules::spoken(word + u'.', true);
    EXPECT_TRUE(s.cut);
    EXPECT_EQ(s.text, QString(TalkRules::maxSpoken, u'x'));
}

TEST(TalkRules, SpokenStopsBeforeTheSentenceThatPassesTheLimit)
{
    const QString first = QString(400, u'a') + u'.';
    const QString second = QString(400, u'b') + u'.';
    const TalkRules::Spoken s = TalkRules::spoken(first + u' ' + second, true);
    EXPECT_EQ(s, (TalkRules::Spoken{first, true}));
}

TEST(TalkRules, SpokenCountsGraphemesNotCodeUnits)
{
    // each family emoji is one character of many code units
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QString text;
    for (int i = 0; i < 300; ++i)
        text += family;
    const TalkRules::Spoken s = TalkRules::spoken(text + u'.', true);
    EXPECT_FALSE(s.cut);
    EXPECT_EQ(s.text, text + u'.');
}

TEST(TalkRules, RestOnScreenFollowsTheVoice)
{
    EXPECT_TRUE(TalkRules::restOnScreen("ar-SA").startsWith(
        QString::fromUtf8("\u0627\u0644\u0628\u0642\u064a\u0629")));
    EXPECT_TRUE(TalkRules::restOnScreen("de-DE").startsWith("The rest"));
}

} // namespace
