// The stock of units: its records, how floors are ordered and units worded,
// and the model's load over a scripted server.
#include "LoadCases.h"
#include "TestPrint.h"
#include "Tovo/HubRig.h"
#include "Tovo/sales/StockModel.h"
#include "Tovo/sales/StockRules.h"
#include "base/Json.h"
#include "support/Until.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

const QString kStock = QStringLiteral("GET /api/_notch/stock");

// One project with floors "7", "gf" and "12", two units placed and one not.
const char* const kStockBody = R"({"projects":[{"id":"p1","name":"Cedar Court",
  "counts":{"total":3,"sold":1,"available":1,"reserved":1,"blocked":0},
  "floors":[{"floor":"7","units":[{"id":"u1","name":"F07-A1","status":"sold","area":145,
              "price":310000,"overdue":true,"floorNo":7}]},
            {"floor":"gf","units":[]},
            {"floor":"12","units":[{"id":"u2","name":"F12-A2","status":"available","area":120.5,
              "price":null}]}],
  "unplaced":[{"id":"u3","name":"G-A1","status":"reserved","price":250000}]}]})";

StockFloorDTO floor(const char* label)
{
    return {QString::fromLatin1(label), {}};
}

QStringList labels(const QList<StockFloorDTO>& floors)
{
    QStringList out;
    for (const StockFloorDTO& f : floors)
        out << f.floor;
    return out;
}

} // namespace

TEST(StockRules, FloorsTopDown)
{
    struct Case
    {
        const char* name;
        QList<StockFloorDTO> floors;
        QStringList want;
    };
    const Case cases[] = {
        {"numbers_down_ground_last", {floor("7"), floor("gf"), floor("12")}, {"12", "7", "gf"}},
        {"ground_in_capitals_last", {floor("GF"), floor("2"), floor("1")}, {"2", "1", "GF"}},
        {"a_word_goes_first", {floor("3"), floor("R"), floor("gf")}, {"R", "3", "gf"}},
        {"words_keep_their_order", {floor("R"), floor("1"), floor("Attic")}, {"R", "Attic", "1"}},
        {"minus_one_ties_with_ground", {floor("-1"), floor("gf"), floor("-2")}, {"-1", "gf", "-2"}},
        {"ground_then_minus_one", {floor("gf"), floor("-1")}, {"gf", "-1"}},
        {"padded_label_is_no_number", {floor(" 4"), floor("5")}, {" 4", "5"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labels(StockRules::topDown(c.floors)), c.want);
    }
}

TEST(StockRules, Figures)
{
    const std::pair<double, const char*> cases[] = {
        {310000, "310,000"},
        {120.5, "120.5"},
        {145, "145"},
        {0, "0"},
        {1234.567, "1,234.57"},
        {0.1, "0.1"},
        {1000000.25, "1,000,000.25"},
        {-2500, "-2,500"},
    };
    for (const auto& [value, want] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(StockRules::number(value), QString::fromUtf8(want));
    }
}

TEST(StockRules, HoverLines)
{
    const StockUnitDTO available{"u2", "F07-A2", "available", 120.5, std::nullopt, std::nullopt};
    const StockUnitDTO reserved{"u3", "G-A1", "reserved", std::nullopt, 250000, std::nullopt};
    const StockUnitDTO sold{"u1", "F07-A1", "sold", 145, 310000, true};
    const StockUnitDTO odd{"u4", "F07-A4", "Blocked", std::nullopt, 99000, std::nullopt};
    struct Case
    {
        const char* name;
        StockUnitDTO unit;
        bool veiled;
        QString want;
    };
    const Case cases[] = {
        {"available_without_price", available, false, "F07-A2 · available · 120.5 m² · —"},
        {"reserved_without_area", reserved, false, "G-A1 · reserved · — · $250,000"},
        {"reserved_price_shows_under_veil", reserved, true, "G-A1 · reserved · — · $250,000"},
        {"sold", sold, false, "F07-A1 · sold · 145 m² · $310,000"},
        {"sold_price_hidden_under_veil", sold, true, "F07-A1 · sold · 145 m² · $•••"},
        {"other_word_as_it_came", odd, true, "F07-A4 · Blocked · — · $99,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StockRules::line(c.unit, c.veiled), c.want);
    }
}

TEST(StockRules, CountsLine)
{
    EXPECT_EQ(StockRules::counts(StockCountsDTO{3, 1, 1, 1}),
              QStringLiteral("1 sold · 1 reserved · 1 available"));
    EXPECT_EQ(StockRules::counts(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(StockRules::counts(StockCountsDTO{.total = 3}), QString());
    EXPECT_EQ(StockRules::counts(StockCountsDTO{.sold = 1200, .available = 4}),
              QStringLiteral("1200 sold · 4 available"));
}

TEST(StockRecords, ExtraKeysPassAndMissingKeysFailTheWhole)
{
    const auto stock = StockDTO::fromJson(Json::parse(kStockBody));
    ASSERT_TRUE(stock);
    ASSERT_EQ(stock->projects.size(), 1);
    const StockProjectDTO& p = stock->projects.front();
    EXPECT_EQ(p.counts, (StockCountsDTO{3, 1, 1, 1}));
    EXPECT_EQ(p.floors.at(0).units.at(0).area, 145.0);
    EXPECT_EQ(p.floors.at(0).units.at(0).overdue, true);
    EXPECT_FALSE(p.floors.at(2).units.at(0).price); // null reads as none
    EXPECT_EQ(p.unplaced.at(0).name, QStringLiteral("G-A1"));

    const char* const broken[] = {
        R"({"projects":[{"id":"p","name":"P","floors":[]}]})",   // no unplaced
        R"({"projects":[{"id":"p","name":"P","unplaced":[]}]})", // no floors
        R"({"projects":[{"id":"p","name":"P","floors":[],"unplaced":[{"id":"u","name":"U"}]}]})",
        R"({"projects":[{"id":"p","name":null,"floors":[],"unplaced":[]}]})",
        R"({"projects":[{"id":"p","name":"P","floors":[],"unplaced":[{"id":"u","name":"U","status":"sold","area":"145"}]}]})",
        R"({"projects":[{"id":"p","name":"P","counts":{"sold":"1"},"floors":[],"unplaced":[]}]})",
        R"({"project":[]})",
    };
    for (const char* body : broken) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(StockDTO::fromJson(Json::parse(body)));
    }
}

namespace {

// The model on a hub signed in with "stock", over a scripted server.
struct StockRig
{
    HubRig rig;
    StockModel model{*rig.hub};

    StockRig()
    {
        rig.hub->setSession(TovoSession{"ZEP", "owner.test", "Test Owner",
                                        "2099-01-01T00:00:00.000Z", QStringLiteral("S1"), "b"});
        rig.hub->setStatus(TovoStatus::signedIn());
        rig.hub->setFeatures({QStringLiteral("stock")});
    }
    bool load()
    {
        return rig.wait([this] { return model.load(); });
    }
    qsizetype sent() const { return rig.events->count(kStock); }
};

} // namespace

TEST(StockModelLoad, StatusNotesSendNothingAndKeepTheStock)
{
    for (const RefusalCase& c : refusalCases()) {
        SCOPED_TRACE(c.name);
        StockRig r;
        r.rig.answer("GET /api/_notch/stock", 200, kStockBody);
        ASSERT_TRUE(r.load());
        const std::optional<StockDTO> before = r.model.stock();
        ASSERT_TRUE(before);
        r.rig.hub->setStatus(c.status);
        r.rig.hub->setFeatures({QString::fromLatin1(c.feature ? "stock" : "pulse")});
        if (!c.session)
            r.rig.hub->setSession(std::nullopt);
        QSignalSpy loading(&r.model, &StockModel::loadingChanged);
        ASSERT_TRUE(r.load());
        EXPECT_EQ(r.model.note(), std::optional<QString>(c.note));
        EXPECT_EQ(r.sent(), 1);
        EXPECT_EQ(r.model.stock(), before);
        EXPECT_EQ(loading.count(), 0);
        EXPECT_FALSE(r.model.loading());
    }
}

TEST(StockModelLoad, OutcomesOfTheRequest)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        std::optional<QString> note; // none: the load succeeded
        bool replaced = false;       // the new stock took the old one's place
    };
    const char* const noUnplaced = R"({"projects":[{"id":"p2","name":"Oak","floors":[]}]})";
    const char* const other =
        R"({"projects":[{"id":"p2","name":"Oak","floors":[],"unplaced":[]}]})";
    // clang-format off
    std::vector<Case> cases = {
        {.name = "ok", .status = 200, .body = other, .replaced = true},
        {.name = "not_modified", .status = 304, .body = "", .note = "before"},
        {.name = "no_unplaced", .status = 200, .body = noUnplaced, .note = "Unreadable answer from the server"},
    };
    // clang-format on
    for (const AnswerCase& a : failedAnswers())
        cases.push_back({.name = a.name, .status = a.status, .body = a.body, .note = a.note});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StockRig r;
        r.rig.answer("GET /api/_notch/stock", 200, kStockBody);
        ASSERT_TRUE(r.load());
        const std::optional<StockDTO> before = r.model.stock();
        r.model.setNote(QStringLiteral("before"));
        r.rig.answer("GET /api/_notch/stock", c.status, c.body);
        ASSERT_TRUE(r.load());
        EXPECT_EQ(r.model.note(), c.note);
        ASSERT_TRUE(r.model.stock());
        EXPECT_EQ(r.model.stock() != before, c.replaced);
        EXPECT_FALSE(r.model.loading());
        EXPECT_EQ(r.sent(), 2);
    }
    // the route's reason when no answer came
    StockRig lost;
    lost.rig.transport->lost.insert(kStock, TovoWhy::network(QStringLiteral("reset")));
    ASSERT_TRUE(lost.load());
    EXPECT_EQ(lost.model.note(), TovoWhy::network(QStringLiteral("reset")).sentence());
    EXPECT_FALSE(lost.model.stock());
}

TEST(StockModelLoad, LoadingHoldsWhileTheRequestIsOut)
{
    StockRig r;
    r.rig.answer("GET /api/_notch/stock", 200, kStockBody);
    r.rig.transport->held << kStock;
    QFuture<void> first = r.model.load();
    EXPECT_TRUE(r.model.loading());
    QFuture<void> second = r.model.load(); // not serialised: a request of its own
    ASSERT_TRUE(until([&] { return r.rig.transport->pending() == 2; }));
    r.rig.transport->release();
    ASSERT_TRUE(r.rig.wait([&] { return second; }));
    EXPECT_FALSE(r.model.loading());
    EXPECT_TRUE(r.model.stock());
    EXPECT_TRUE(first.isFinished());
}
