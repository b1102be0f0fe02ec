// The meeting card's buyer block over a source of the test's own: the
// candidates, the one buyer with what the match rests on, the brief in its
// states, and opening the buyer's file.
#include "Tovo/sales/views/BuyerBlock.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "base/ServerMoney.h"
#include "fakes/FakeBuyerSource.h"
#include "privacy/VeilCenter.h"
#include "support/WidgetText.h"
#include "ui/Inks.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString kID = QStringLiteral("visit@1791450000");

DeskEvent visit()
{
    return DeskEvent{.id = kID, .title = QStringLiteral("Visit B7")};
}

ServerMoney dollars(qint64 amount)
{
    return ServerMoney{Decimal::integer(amount)};
}

struct BuyerBlockRig
{
    FakeBuyerSource source;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};
    bool signedIn = true;
    QList<QUrl> opened;
    int beeps = 0;

    std::unique_ptr<BuyerBlock> block(bool veiled = false)
    {
        return std::make_unique<BuyerBlock>(
            visit(), veiled,
            BuyerBlock::Services{.source = &source,
                                 .veil = &veil,
                                 .signedIn = [this] { return signedIn; },
                                 .links = {.webURL =
                                               [](const QString& path) {
                                                   return std::optional(QUrl(
                                                       QStringLiteral("http://kesh.test/") + path));
                                               },
                                           .open = [this](const QUrl& url) { opened << url; },
                                           .beep = [this] { ++beeps; }}});
    }
};

TEST(BuyerBlock, CandidatesAskWhichAndAnswerTheWatch)
{
    BuyerBlockRig r;
    r.source.matches[kID] =
        BuyerMatch::many({{QStringLiteral("c1"), QStringLiteral("Nadia Kerr")},
                          {QStringLiteral("c2"), QStringLiteral("Omar Haddad")}});
    auto block = r.block();
    EXPECT_EQ(shownTexts(*block),
              (QStringList{"Which buyer is this?", "Nadia Kerr", "Omar Haddad", "None of them"}));
    block->button(QStringLiteral("Omar Haddad"))->click();
    block->button(QStringLiteral("None of them"))->click();
    ASSERT_EQ(r.source.chosen.size(), 2);
    EXPECT_EQ(r.source.chosen[0], std::pair(kID, std::optional(QStringLiteral("c2"))));
    EXPECT_EQ(r.source.chosen[1], std::pair(kID, std::optional<QString>()));

    // under the veil the candidates are initials; one candidate is asked about
    r.source.matches[kID] =
        BuyerMatch::many({{QStringLiteral("c1"), QStringLiteral("Nadia Kerr")}});
    auto veiled = r.block(true);
    EXPECT_EQ(shownTexts(*veiled), (QStringList{"Is this the buyer?", "N.K.", "None of them"}));
}

TEST(BuyerBlock, OneBuyerSaysWhatTheMatchRestsOnOnlyWhileUnveiled)
{
    struct Case
    {
        const char* name;
        const char* on;
        bool veiled;
        QStringList want;
    };
    const Case cases[] = {
        {"your_choice",
         "your choice",
         false,
         {"Nadia Kerr", "your choice", "Reading TOVO…", "Not this buyer", "Open in TOVO"}},
        {"matched_word",
         "Kerr",
         false,
         {"Nadia Kerr", "matched on “Kerr”", "Reading TOVO…", "Not this buyer", "Open in TOVO"}},
        {"nothing_known",
         "",
         false,
         {"Nadia Kerr", "Reading TOVO…", "Not this buyer", "Open in TOVO"}},
        {"veiled",
         "your choice",
         true,
         {"N.K.", "Reading TOVO…", "Not this buyer", "Open in TOVO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuyerBlockRig r;
        r.source.matches[kID] = BuyerMatch::one(QStringLiteral("c1"), QStringLiteral("Nadia Kerr"),
                                                QString::fromUtf8(c.on));
        auto block = r.block(c.veiled);
        EXPECT_EQ(shownTexts(*block), c.want);
        block->button(QStringLiteral("Not this buyer"))->click();
        ASSERT_EQ(r.source.chosen.size(), 1);
        EXPECT_EQ(r.source.chosen[0].second, std::nullopt);
    }
}

TEST(BuyerBlock, TheBriefFollowsTheWatchFromLoadingToNoteToAnswer)
{
    BuyerBlockRig r;
    r.source.matches[kID] =
        BuyerMatch::one(QStringLiteral("c1"), QStringLiteral("Nadia Kerr"), QStringLiteral("Kerr"));
    auto block = r.block();
    r.source.setBrief(kID, MeetingBrief::loading());
    EXPECT_TRUE(shownLabel(*block, QStringLiteral("Reading TOVO…")));

    const QString note = QStringLiteral("TOVO answered for another buyer — open TOVO to check");
    r.source.setBrief(kID, MeetingBrief::note(note));
    EXPECT_FALSE(shownLabel(*block, QStringLiteral("Reading TOVO…")));
    EXPECT_TRUE(shownLabel(*block, note));

    r.source.setBrief(kID, MeetingBrief::answer(WhoDTO{.sales = QList<WhoDTO::Sale>()}));
    EXPECT_TRUE(shownLabel(*block, QStringLiteral("No sale on file")));
}

TEST(BuyerBlock, AnOverdueAmountIsTerracottaOnlyAboveZeroAndUnveiled)
{
    const auto sale = [](std::optional<QString> project, qint64 overdue) {
        WhoDTO::Sale s;
        s.unit = QStringLiteral("B7");
        s.project = project;
        s.price = dollars(250000);
        s.paid = dollars(100000);
        s.overdue = WhoDTO::Late{.amount = dollars(overdue), .days = 12};
        return s;
    };
    struct Case
    {
        const char* name;
        qint64 overdue;
        bool veiled;
        bool terracotta;
    };
    const Case cases[] = {
        {"late", 4000, false, true},
        {"nothing_late", 0, false, false},
        {"late_but_veiled", 4000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuyerBlockRig r;
        r.source.matches[kID] =
            BuyerMatch::one(QStringLiteral("c1"), QStringLiteral("Nadia Kerr"), QString());
        r.source.briefs[kID] = MeetingBrief::answer(WhoDTO{
            .sales = QList{sale(QStringLiteral("Cedar Court"), c.overdue), sale(std::nullopt, 0)}});
        auto block = r.block(c.veiled);
        const QStringList texts = shownTexts(*block);
        EXPECT_TRUE(texts.contains(QStringLiteral("B7 · Cedar Court")));
        EXPECT_TRUE(texts.contains(QStringLiteral("B7"))) << "the unit alone without a project";
        // the first sale's Overdue value follows its label
        const qsizetype at = texts.indexOf(QStringLiteral("Overdue"));
        ASSERT_GE(at, 0);
        const QLabel* value = shownLabel(*block, texts.at(at + 1));
        ASSERT_TRUE(value);
        EXPECT_EQ(textColor(value) == TovoInk::terracotta(), c.terracotta)
            << textColor(value).name().toStdString();
    }
}

TEST(BuyerBlock, OpenInTovoRefusesWhileTheScreenIsShared)
{
    BuyerBlockRig r;
    r.source.matches[kID] =
        BuyerMatch::one(QStringLiteral("c/1 x"), QStringLiteral("Nadia Kerr"), QString());
    auto block = r.block();
    r.veil.setManual(true); // the hand veil alone: nobody else looks
    block->button(QStringLiteral("Open in TOVO"))->click();
    ASSERT_EQ(r.opened.size(), 1);
    EXPECT_EQ(r.opened[0], QUrl(QStringLiteral("http://kesh.test/#dossier/c1x")));

    r.veil.setSensed({VeilReason::camera()});
    block->button(QStringLiteral("Open in TOVO"))->click();
    EXPECT_EQ(r.opened.size(), 1);
    EXPECT_EQ(r.beeps, 1);
}

TEST(BuyerBlock, NobodyExplainsItselfBySession)
{
    BuyerBlockRig r;
    EXPECT_EQ(shownTexts(*r.block()), QStringList{"No TOVO buyer in this event"});
    r.signedIn = false;
    EXPECT_EQ(shownTexts(*r.block()),
              QStringList{"TOVO · signed out — the buyer brief needs a session"});
    // a match that arrives later is shown in place
    auto block = r.block();
    r.source.setMatch(kID, BuyerMatch::one(QStringLiteral("c1"), QStringLiteral("Nadia Kerr"),
                                           QStringLiteral("your choice")));
    EXPECT_TRUE(shownLabel(*block, QStringLiteral("Nadia Kerr")));
}

} // namespace
