#include "pills/StageCore.h"

#include "TestPrint.h"
#include "pills/StageRim.h"

#include <gtest/gtest.h>

#include <limits>

// The self-test's stage group holds the fixture of six items, ripening, the
// lip of 1/12, the three next wakes and the tick's bounds; these are the edges
// around them.
namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);

struct Spec
{
    const char* id;
    StageClass cls = StageClass::business;
    std::optional<double> deadlineIn; // s from kNow
    std::optional<double> window;
    std::optional<double> ripeIn; // s from kNow
    double handling = 0;
    const char* title = "";
};

QDateTime at(double s)
{
    return kNow.addMSecs(qint64(s * 1000));
}

StageItem make(const Spec& s)
{
    StageItem i;
    i.id = QString::fromUtf8(s.id);
    i.cls = s.cls;
    i.title = QString::fromUtf8(s.title);
    if (s.deadlineIn)
        i.deadline = at(*s.deadlineIn);
    i.window = s.window;
    if (s.ripeIn)
        i.ripeAt = at(*s.ripeIn);
    i.handling = s.handling;
    return i;
}

QList<StageItem> make(std::initializer_list<Spec> specs)
{
    QList<StageItem> items;
    for (const Spec& s : specs)
        items.append(make(s));
    return items;
}

QStringList ids(const QList<StageItem>& items)
{
    QStringList out;
    for (const StageItem& i : items)
        out << i.id + (i.title.isEmpty() ? QString() : u'/' + i.title);
    return out;
}

TEST(StageCore, OrderBreaksTiesByIdInScalarOrderAndKeepsEqualIdsInTheirOrder)
{
    // U+FF5E is one UTF-16 unit; U+1F600 is a surrogate pair that sorts below
    // it by code unit and above it by scalar value
    const QString fullwidth = QString::fromUtf8("x\uFF5E");
    const QString emoji = QString::fromUtf8("x\U0001F600");
    struct Case
    {
        const char* name;
        QList<StageItem> in;
        QStringList want;
    };
    const Case cases[] = {
        {"equal_slack_in_id_order",
         make({{.id = "b", .deadlineIn = 600}, {.id = "a", .deadlineIn = 900, .handling = 300}}),
         {"a", "b"}},
        {"open_ended_of_one_class_in_id_order",
         make({{.id = "zed"}, {.id = "abe"}, {.id = "mid", .deadlineIn = 1e6}}),
         {"mid", "abe", "zed"}},
        {"negative_slack_first_in_its_class",
         make({{.id = "a", .deadlineIn = 60},
               {.id = "late", .deadlineIn = 120, .handling = 600},
               {.id = "crit", .cls = StageClass::critical}}),
         {"crit", "late", "a"}},
        {"equal_ids_keep_their_order",
         make({{.id = "same", .title = "first"}, {.id = "same", .title = "second"}}),
         {"same/first", "same/second"}},
        {"deadline_equal_to_now_leaves",
         make({{.id = "now", .deadlineIn = 0}, {.id = "soon", .deadlineIn = 0.001}}),
         {"soon"}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(StageCore::order(c.in, kNow)), c.want);
    }

    StageItem a = make({.id = ""});
    a.id = emoji;
    StageItem b = make({.id = ""});
    b.id = fullwidth;
    ASSERT_LT(emoji.compare(fullwidth), 0) << "Qt's own order puts the pair first";
    const QList<StageItem> sorted = StageCore::order({a, b}, kNow);
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted[0].id, fullwidth);
    EXPECT_EQ(sorted[1].id, emoji);
}

TEST(StageCore, RipeningAtItsMomentOnlyAndKeepsTheGivenOrder)
{
    const QList<StageItem> items = make({{.id = "b", .ripeIn = -5},
                                         {.id = "now", .ripeIn = 0},
                                         {.id = "a", .ripeIn = -60},
                                         {.id = "later", .ripeIn = 0.001},
                                         {.id = "never"}});
    EXPECT_EQ(ids(StageCore::ripening(items, kNow, {})), (QStringList{"b", "now", "a"}));
    EXPECT_EQ(ids(StageCore::ripening(items, kNow, {"now", "never"})), (QStringList{"b", "a"}));
}

TEST(StageCore, LipIsTheWindowLeftClampedAndNoneWithoutAPositiveWindow)
{
    struct Case
    {
        const char* name;
        Spec item;
        std::optional<double> want;
    };
    const Case cases[] = {
        {"half", {.id = "h", .deadlineIn = 1800, .window = 3600}, 0.5},
        {"more_left_than_the_window", {.id = "m", .deadlineIn = 7200, .window = 3600}, 1.0},
        {"past_deadline", {.id = "p", .deadlineIn = -10, .window = 3600}, 0.0},
        {"zero_window", {.id = "z", .deadlineIn = 60, .window = 0}, std::nullopt},
        {"negative_window", {.id = "n", .deadlineIn = 60, .window = -5}, std::nullopt},
        {"no_window", {.id = "w", .deadlineIn = 60}, std::nullopt},
        {"no_deadline", {.id = "d", .window = 60}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StageCore::lip(make(c.item), kNow), c.want);
    }
}

TEST(StageCore, NextWakeIsTheEarliestCandidate)
{
    struct Case
    {
        const char* name;
        QList<StageItem> items;
        QSet<QString> ripened;
        double widthPt = 200;
        std::optional<double> want; // s from kNow
    };
    const Case cases[] = {
        {"a_width_of_zero_divides_by_one",
         make({{.id = "r", .deadlineIn = 1e6, .window = 600}}),
         {},
         0,
         600},
        {"a_negative_width_divides_by_one",
         make({{.id = "r", .deadlineIn = 1e6, .window = 45}}),
         {},
         -3,
         45},
        {"a_near_deadline_beats_the_lip",
         make({{.id = "r", .deadlineIn = 20, .window = 86400}}),
         {},
         200,
         20},
        {"a_ripened_item_wakes_no_more_for_its_ripeAt",
         make({{.id = "r", .ripeIn = 60}, {.id = "s", .ripeIn = 90}}),
         {"r"},
         200,
         90},
        {"past_times_are_no_candidates",
         make({{.id = "r", .ripeIn = -1}, {.id = "d", .deadlineIn = -1, .window = 60}}),
         {},
         200,
         std::nullopt},
        {"the_lip_of_the_first_item_only",
         make({{.id = "top", .cls = StageClass::critical},
               {.id = "r", .deadlineIn = 1e6, .window = 86400}}),
         {},
         200,
         1e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QDateTime> got =
            StageCore::nextWake(c.items, kNow, c.ripened, c.widthPt);
        if (c.want)
            EXPECT_EQ(got, at(*c.want));
        else
            EXPECT_EQ(got, std::nullopt);
    }
}

TEST(StageCore, LipTickIsOnePixelBetweenItsBounds)
{
    EXPECT_EQ(StageCore::lipTick(86400, 200), 216);
    EXPECT_EQ(StageCore::lipTick(12000, 200), 30);
    EXPECT_EQ(StageCore::lipTick(360000, 200), 900);
    EXPECT_EQ(StageCore::lipTick(100, 0), 100);
}

TEST(StageClass, RawValuesOutsideTheFourMakeNoClass)
{
    for (const int raw : {0, 1, 2, 3}) {
        ASSERT_TRUE(stageClassFromRaw(raw).has_value()) << raw;
        EXPECT_EQ(toRaw(*stageClassFromRaw(raw)), raw);
    }
    EXPECT_EQ(stageClassFromRaw(-1), std::nullopt);
    EXPECT_EQ(stageClassFromRaw(4), std::nullopt);
}

TEST(StageRim, PlainIsRedOnlyForCriticalNotices)
{
    EXPECT_EQ(StageRim::color(NotePill::Tint::plain, StageClass::critical),
              QColor::fromRgbF(0.95f, 0.25f, 0.2f, 1));
    EXPECT_EQ(StageRim::color(NotePill::Tint::plain, StageClass::personal),
              QColor::fromRgbF(1, 1, 1, 0.9f));
    EXPECT_EQ(StageRim::color(NotePill::Tint::amber, StageClass::personal),
              QColor::fromRgbF(0.95f, 0.55f, 0.2f, 1))
        << "without the Tovo views' ink, the plain look's amber";
}

} // namespace
