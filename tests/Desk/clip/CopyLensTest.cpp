#include "Desk/clip/CopyLens.h"

#include "Desk/clip/ClipVeil.h"
#include "Desk/clip/CopyLensRules.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeAlertHost.h"
#include "fakes/FakeTranslator.h"
#include "fakes/FakeWorkQueue.h"
#include "history/WeekLog.h"
#include "pills/TovoPills.h"
#include "privacy/VeilCenter.h"
#include "support/Until.h"

#include <gtest/gtest.h>

namespace CopyLensRules {

// found by the test's printer through the type's namespace
void PrintTo(const Amount& a, std::ostream* os)
{
    *os << a.value << (a.currency == Currency::lbp ? " LBP" : " USD");
}

} // namespace CopyLensRules

namespace {

using CopyLensRules::Amount;
using CopyLensRules::Currency;

QString repeated(const QString& piece, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

TEST(CopyLensRules, ReadsWhatTheCheckLinesLeaveOut)
{
    struct Case
    {
        const char* name;
        QString text;
        std::optional<Amount> want;
    };
    // a thumb with its skin tone is one character of four UTF-16 units
    const QString thumb = QStringLiteral("👍🏽");
    const Case cases[] = {
        {"ll_inside_a_word_names_nothing", QStringLiteral("hello 50 $"), Amount{50, Currency::usd}},
        {"ll_between_blanks_names_pounds", QStringLiteral("50 ll"), Amount{50, Currency::lbp}},
        {"forty_characters", QStringLiteral("$50 ") + repeated(thumb, 36),
         Amount{50, Currency::usd}},
        {"forty_one_characters", QStringLiteral("$50 ") + repeated(thumb, 37), std::nullopt},
        {"both_currencies", QStringLiteral("$50 or 4,475,000 LBP"), std::nullopt},
        // one number, so only the rule of one currency refuses it, whichever it would prefer
        {"both_currencies_one_number", QStringLiteral("$50 in LBP"), std::nullopt},
        {"zero", QStringLiteral("$0"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CopyLensRules::amount(c.text), c.want);
    }
}

TEST(CopyLensRules, WritesConversionsAndAmounts)
{
    EXPECT_EQ(CopyLensRules::converted({1'000'000, Currency::lbp}, 89500),
              QStringLiteral("$11.17"));
    EXPECT_EQ(CopyLensRules::converted({15'000'000, Currency::lbp}, 89500), QStringLiteral("$168"));
    // 2.5 dollars are 223,750 pounds: to the nearest thousand, halves up
    EXPECT_EQ(CopyLensRules::converted({2.5, Currency::usd}, 89500), QStringLiteral("224,000 LBP"));
    EXPECT_EQ(CopyLensRules::shown({1'250.5, Currency::usd}), QStringLiteral("$1,250.50"));
    EXPECT_EQ(CopyLensRules::shown({1'250, Currency::usd}), QStringLiteral("$1,250"));
    EXPECT_EQ(CopyLensRules::shown({300'000, Currency::lbp}), QStringLiteral("300,000 LBP"));
}

TEST(CopyLensRules, TranslatesArabicOfFourTo600Characters)
{
    const QString word = QStringLiteral("كتاب "); // five characters with its blank
    struct Case
    {
        const char* name;
        QString text;
        QString language;
        bool want;
    };
    const Case cases[] = {
        {"three", QStringLiteral("كتب"), "ar", false},
        {"four", QStringLiteral("كتاب"), "ar", true},
        {"six_hundred", repeated(word, 120).trimmed() + QStringLiteral("ب"), "ar", true},
        {"six_hundred_and_one", repeated(word, 120).trimmed() + QStringLiteral("بب"), "ar", false},
        {"english", QStringLiteral("The deposit is due on Friday"), "en", false},
        {"no_language", QStringLiteral("كتاب"), QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> language =
            c.language.isEmpty() ? std::nullopt : std::optional(c.language);
        EXPECT_EQ(CopyLensRules::translatable(c.text, language), c.want);
    }
}

// The lens on its own settings, veil, pill queue and week log.
struct LensRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};
    ClipVeil clipVeil = ClipVeil::of(veil);
    FakeWorkQueue queue;
    FakeAlertHost host;
    TovoPills pills;
    FakeTranslator translator;
    WeekLog week{settings.get()};
    QDateTime now = QDateTime(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);
    std::vector<NotePill> offered;
    std::unique_ptr<CopyLens> lens;

    explicit LensRig(bool fake = true)
    {
        pills.setTime(queue, [this] { return now; });
        pills.host = &host;
        pills.onShow = [this](const PillContent& c) {
            if (const auto* note = std::get_if<NotePill>(&c))
                offered.push_back(*note);
        };
        lens = std::make_unique<CopyLens>(
            CopyLens::Services{.settings = settings.get(),
                               .pills = &pills,
                               .veil = &clipVeil,
                               .translator = fake ? &translator : nullptr,
                               .week = &week,
                               .now = [this] { return now; }});
    }
    QStringList titles() const
    {
        QStringList out;
        for (const NotePill& p : offered)
            out << p.title;
        return out;
    }
};

const QString kArabic = QStringLiteral("الدفعة القادمة يوم الجمعة");
const QString kLater = QStringLiteral("وصلت الحوالة صباح اليوم");

TEST(CopyLens, AnInstalledPairGivesTheTranslationPill)
{
    LensRig r;
    r.settings->set(QStringLiteral("lens.translate"), QStringLiteral("en"));
    EXPECT_TRUE(r.lens->on());
    r.lens->saw(kArabic);
    r.translator.answerAll();
    ASSERT_EQ(r.offered.size(), 1u);
    const NotePill& pill = r.offered.front();
    EXPECT_EQ(pill.title, QStringLiteral("[en] ") + kArabic);
    EXPECT_EQ(pill.line, QStringLiteral("Arabic → English · click to copy"));
    EXPECT_EQ(pill.action, NotePill::Action::copy(pill.title));
    EXPECT_EQ(pill.id, QStringLiteral("lens"));
    EXPECT_EQ(r.week.stats().translations, 1);
    ASSERT_TRUE(r.pills.current());
    EXPECT_EQ(r.pills.current()->until, r.now.addSecs(10));
    EXPECT_TRUE(r.lens->watching());

    // an English text and a failed translation raise nothing
    r.lens->saw(QStringLiteral("The deposit is due on Friday"));
    r.translator.fails = true;
    r.lens->saw(kLater);
    r.translator.answerAll();
    EXPECT_EQ(r.offered.size(), 1u);
}

TEST(CopyLens, ANewerCopyOrTheVeilDropsATranslationInFlight)
{
    LensRig r;
    r.settings->set(QStringLiteral("lens.translate"), QStringLiteral("fr"));
    r.lens->saw(kArabic);
    r.translator.answerOne(); // installed: the translation is asked for
    ASSERT_EQ(r.translator.pending(), 1u);
    r.lens->saw(kLater);
    r.translator.answerAll();
    EXPECT_EQ(r.titles(), QStringList{QStringLiteral("[fr] ") + kLater});

    r.lens->saw(kArabic);
    r.translator.answerOne();
    r.veil.setManual(true);
    r.translator.answerAll();
    EXPECT_EQ(r.offered.size(), 1u);
    EXPECT_EQ(r.week.stats().translations, 1);
}

TEST(CopyLens, WithoutATranslatorTheMissingLanguagePillShows)
{
    LensRig r(false);
    r.settings->set(QStringLiteral("lens.translate"), QStringLiteral("fr"));
    r.lens->saw(kArabic);
    ASSERT_TRUE(until([&] { return !r.offered.empty(); }));
    const NotePill& pill = r.offered.front();
    EXPECT_EQ(pill.title, QStringLiteral("Arabic → French isn't downloaded"));
    EXPECT_EQ(pill.line, QStringLiteral("No translator is installed on this computer"));
    EXPECT_EQ(pill.tint, NotePill::Tint::amber);
    EXPECT_EQ(pill.action.kind, NotePill::Action::Kind::none);
}

TEST(CopyLens, TheVeilRisingTakesTheMoneyPillDown)
{
    LensRig r;
    r.settings->set(QStringLiteral("lens.money"), true);
    r.settings->set(QStringLiteral("lens.lbpRate"), 0.0); // means the default
    r.lens->saw(QStringLiteral("$1,250"));
    ASSERT_EQ(r.offered.size(), 1u);
    EXPECT_EQ(r.offered.front().title, QStringLiteral("111,875,000 LBP"));
    EXPECT_EQ(r.offered.front().line, QStringLiteral("$1,250 at 89,500 · click to copy"));
    ASSERT_TRUE(r.pills.showing());
    EXPECT_EQ(r.lens->lensUntil(), r.now.addSecs(80));

    r.veil.setManual(true);
    EXPECT_TRUE(until([&] { return !r.pills.showing(); }));
    // while veiled nothing is looked at, but every copy still counts
    const int generation = r.lens->generation();
    r.lens->saw(QStringLiteral("$1,250"));
    EXPECT_EQ(r.offered.size(), 1u);
    EXPECT_EQ(r.lens->generation(), generation + 1);
}

} // namespace
