#include "Desk/calls/CallRules.h"

#include "Desk/calls/CallTodoRules.h"

#include <gtest/gtest.h>

namespace {

TEST(CallRules, ShareIsSaidFrom180CountedSecondsAndSummedFrom60)
{
    TalkMeter almost{.me = 179.75, .them = 0};
    EXPECT_EQ(CallRules::warnShare(almost), std::nullopt);
    TalkMeter reached{.me = 150, .them = 30};
    EXPECT_EQ(CallRules::warnShare(reached), 83);
    reached.warned = true;
    EXPECT_EQ(CallRules::warnShare(reached), std::nullopt);
    // exactly 70 % is not over it
    EXPECT_EQ(CallRules::warnShare({.me = 140, .them = 60}), std::nullopt);

    EXPECT_EQ(CallRules::summaryShare({.me = 59.75, .them = 0}), std::nullopt);
    EXPECT_EQ(CallRules::summaryShare({.me = 20, .them = 40}), 33);
    // halves round away from zero
    EXPECT_EQ(CallRules::summaryShare({.me = 1, .them = 199}), 1);
    EXPECT_EQ(CallRules::summaryShare({.me = 1.5, .them = 198.5}), 1);
    EXPECT_EQ(CallRules::summaryShare({.me = 5, .them = 195}), 3);
}

TEST(CallRules, SilentTicksCountForNobodyAndMoveTheFloor)
{
    TalkMeter meter;
    meter.add(-80, -80, 0.25);
    EXPECT_EQ(meter.me + meter.them, 0);
    EXPECT_FLOAT_EQ(meter.floor, -80);
    // a floor raised by steady noise asks the user to be louder than it
    meter.floor = -40;
    meter.add(-35, -80, 0.25);
    EXPECT_EQ(meter.me, 0);
    EXPECT_FALSE(CallRules::userTalks(-40, -35, -80));
    EXPECT_TRUE(CallRules::userTalks(-40, -20, -80));
    EXPECT_FALSE(CallRules::userTalks(-60, -30, -40));
}

TEST(CallRules, MinutesOfACall)
{
    const std::pair<double, int> rows[] = {{20, 1}, {89, 1}, {90, 2}, {0, 1}, {150, 3}};
    for (const auto& [seconds, shown] : rows)
        EXPECT_EQ(CallRules::minutes(seconds), shown) << seconds;
}

TEST(CallRules, TailKeepsShortTextsAsTheyAre)
{
    EXPECT_EQ(CallRules::tail(QStringLiteral(" one  two three "), 3),
              QStringLiteral(" one  two three "));
    EXPECT_EQ(CallRules::tail(QStringLiteral("one  two three four"), 2),
              QStringLiteral("… three four"));
    EXPECT_EQ(CallRules::tail(QString(), 2), QString());
}

TEST(CallRules, NamesListAndFirstName)
{
    EXPECT_EQ(CallRules::names(QStringLiteral("Solario, Marie-Claire; Al\nÉlodie Rose")),
              (QStringList{QStringLiteral("solario"), QStringLiteral("marieclaire"),
                           QStringLiteral("elodierose")}));
    EXPECT_EQ(CallRules::names(QStringLiteral(" ,;\u2028")), QStringList{});
    EXPECT_EQ(CallRules::firstName(QStringLiteral("  Solario Vane")), QStringLiteral("Solario"));
    EXPECT_EQ(CallRules::firstName(QStringLiteral("  ")), QString());
}

TEST(CallRules, NameHeardOneLetterOffOnlyWhenLong)
{
    struct Row
    {
        QStringList words;
        QStringList names;
        std::optional<QString> heard;
    };
    const QString marina = QStringLiteral("marina");
    const QString lina = QStringLiteral("lina");
    const Row rows[] = {
        {{QStringLiteral("hello"), QStringLiteral("marine")}, {marina}, marina},
        {{QStringLiteral("marinas")}, {marina}, marina},
        {{QStringLiteral("mari")}, {marina}, std::nullopt},   // two letters short
        {{QStringLiteral("manila")}, {marina}, std::nullopt}, // two edits
        {{QStringLiteral("line")}, {lina}, std::nullopt},     // short names only exactly
        {{QStringLiteral("lina")}, {lina}, lina},
        {{QStringLiteral("lina"), QStringLiteral("marina")},
         {marina, lina},
         lina}, // first word wins
    };
    for (const Row& row : rows)
        EXPECT_EQ(CallRules::heardName(row.words, row.names), row.heard)
            << row.words.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(CallRules::distance(QString(), QStringLiteral("abc")), 3);
    EXPECT_EQ(CallRules::distance(QStringLiteral("flaw"), QStringLiteral("lawn")), 2);
}

TEST(CallRules, TitlesAndLanguages)
{
    EXPECT_EQ(CallRules::titled(QStringLiteral("solario")), QStringLiteral("Solario"));
    EXPECT_EQ(CallRules::titled(QStringLiteral("élodie rose")), QStringLiteral("Élodie Rose"));
    EXPECT_EQ(CallRules::languageName(QStringLiteral("fr")), QStringLiteral("French"));
    EXPECT_EQ(CallRules::languageName(QStringLiteral("ar")), QStringLiteral("Arabic"));
    EXPECT_EQ(CallRules::languageName(QStringLiteral("de")), QStringLiteral("English"));
}

TEST(CallTodoRules, CurlyApostrophesMatchTheirCues)
{
    EXPECT_EQ(
        CallTodoRules::todos({{QStringLiteral("Me"), QStringLiteral("I’ll send it")},
                              {QStringLiteral("Them"), QStringLiteral("Je t’envoie le devis")}}),
        (QStringList{QStringLiteral("You: I’ll send it"),
                     QStringLiteral("Them: Je t’envoie le devis")}));
}

TEST(CallTodoRules, SameSentenceOnceWithItsFirstSpeaker)
{
    EXPECT_EQ(CallTodoRules::todos({
                  {QStringLiteral("Them"), QStringLiteral("Can you call the bank?")},
                  {QStringLiteral("Me"), QStringLiteral("CAN you call the bank")},
                  {QStringLiteral("Me"), QStringLiteral("Can you cáll the bank!")},
              }),
              QStringList{QStringLiteral("Them: Can you call the bank?")});
}

TEST(CallTodoRules, SentenceLengthsAndTheCap)
{
    QString long41 = QStringLiteral("please");
    for (int i = 0; i < 40; ++i)
        long41 += QStringLiteral(" word");
    QString forty = QStringLiteral("please");
    for (int i = 0; i < 39; ++i)
        forty += QStringLiteral(" word");
    EXPECT_EQ(CallTodoRules::todos({{QStringLiteral("Me"), QStringLiteral("Call me.")},
                                    {QStringLiteral("Me"), long41 + QLatin1Char('.')}}),
              QStringList{});
    EXPECT_EQ(CallTodoRules::todos({{QStringLiteral("Me"), forty + QLatin1Char('.')}}).size(), 1);

    QString twelve;
    for (int i = 1; i <= 12; ++i)
        twelve += QStringLiteral("I will do task %1. ").arg(i);
    const QStringList got = CallTodoRules::todos({{QStringLiteral("Me"), twelve}});
    ASSERT_EQ(got.size(), 10);
    EXPECT_EQ(got.first(), QStringLiteral("You: I will do task 1."));
    EXPECT_EQ(got.last(), QStringLiteral("You: I will do task 10."));
}

TEST(CallTodoRules, AnswerCleanUp)
{
    const QStringList rules{QStringLiteral("You: from the rules")};
    struct Row
    {
        QString answer;
        QStringList todos;
    };
    const Row rows[] = {
        {QStringLiteral("1. You: send the plans Friday\n- Them: sign the lease\n"),
         {QStringLiteral("You: send the plans Friday"), QStringLiteral("Them: sign the lease")}},
        {QStringLiteral("  • You: pay\r\n\r\n2) Them: visit  \n* \n"),
         {QStringLiteral("You: pay"), QStringLiteral("Them: visit")}},
        {QStringLiteral("NONE"), {}},
        {QStringLiteral("- none\n"), {}},
        {QStringLiteral("Nothing to report."), {QStringLiteral("Nothing to report.")}},
        {QStringLiteral("\n - \n"), rules},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CallTodoRules::fromAnswer(row.answer, rules), row.todos)
            << row.answer.toStdString();
    QString many;
    for (int i = 1; i <= 12; ++i)
        many += QStringLiteral("%1. You: task\n").arg(i);
    EXPECT_EQ(CallTodoRules::fromAnswer(many, rules).size(), 10);
}

} // namespace
