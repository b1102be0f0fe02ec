// The buyer matcher: how meeting texts fold, and the matching rules the
// self-test's ten texts leave out.
#include "Tovo/sales/BuyerMatcher.h"

#include "TestPrint.h"
#include "base/Json.h"

#include <gtest/gtest.h>

namespace {

NameIndexDTO indexOf(const char* json)
{
    const std::optional<NameIndexDTO> index =
        NameIndexDTO::fromJson(nlohmann::ordered_json::parse(json));
    EXPECT_TRUE(index) << json;
    return index.value_or(NameIndexDTO{});
}

// The case and its client ids: "one:c1", "many:c2,c3", "nobody".
std::string written(const BuyerMatch& m)
{
    if (const BuyerMatch::One* one = m.asOne())
        return "one:" + one->clientId.toStdString() + " on " + one->on.toStdString();
    if (const BuyerMatch::Many* many = m.asMany()) {
        QStringList ids;
        for (const BuyerMatch::Candidate& c : many->candidates)
            ids << c.clientId;
        return "many:" + ids.join(u',').toStdString();
    }
    return "nobody";
}

} // namespace

TEST(BuyerMatcher, Folds)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* want;
    };
    // clang-format off
    const Case cases[] = {
        {"full_width_letters", "\uFF34\uFF41\uFF52\uFF45\uFF4B", "tarek"},
        {"accented_latin_name", "Élio Lúka", "elio luka"},
        {"alef_hamza_above", "\u0623\u062D\u0645\u062F", "\u0627\u062D\u0645\u062F"},
        {"alef_hamza_below", "\u0625\u064A\u0645\u0627\u0646", "\u0627\u064A\u0645\u0627\u0646"},
        {"alef_madda", "\u0622\u0645\u0627\u0644", "\u0627\u0645\u0627\u0644"},
        {"alef_wasla", "\u0671\u0644\u0646\u0648\u0631", "\u0627\u0644\u0646\u0648\u0631"},
        {"teh_marbuta_to_heh", "\u0641\u0627\u0637\u0645\u0629", "\u0641\u0627\u0637\u0645\u0647"},
        {"alef_maksura_to_yeh", "\u0645\u0635\u0637\u0641\u0649", "\u0645\u0635\u0637\u0641\u064A"},
        {"tatweel_dropped", "\u0633\u0640\u0640\u0645\u064A\u0631", "\u0633\u0645\u064A\u0631"},
        {"short_vowels_dropped", "\u0633\u064E\u0645\u0650\u064A\u0631", "\u0633\u0645\u064A\u0631"},
        {"dashes_dots_colons_to_blanks", "Visite B7-C2 · 10:30", "visite b7 c2 10 30"},
        {"blanks_collapsed", "  a\t\tb  \n c ", "a b c"},
        {"symbols_and_superscripts_go", "x²+y€", "x2 y"},
        {"nothing_left", " — · ", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuyerMatcher::fold(QString::fromUtf8(c.text)), QString::fromUtf8(c.want));
    }
}

TEST(BuyerMatcher, MatchesWhatTheChecksLeaveOut)
{
    struct Case
    {
        const char* name;
        const char* index;
        const char* text;
        std::string want;
    };
    // clang-format off
    const Case cases[] = {
        {"more_than_8_cut_in_name_order",
         R"({"clients":[{"id":"k10","name":"Rami K10"},{"id":"k9","name":"Rami K9"},
            {"id":"k8","name":"Rami K8"},{"id":"k7","name":"Rami K7"},{"id":"k6","name":"Rami K6"},
            {"id":"k5","name":"Rami K5"},{"id":"k4","name":"Rami K4"},{"id":"k3","name":"Rami K3"},
            {"id":"k2","name":"Rami K2"},{"id":"k1","name":"Rami K1"}]})",
         "Call Rami", "many:k1,k2,k3,k4,k5,k6,k7,k8"},
        {"three_character_unit_key_never_matches",
         R"({"units":[{"id":"u1","name":"B12"}],"clients":[{"id":"c1","name":"Nadia Kerr"}],
            "sales":[{"id":"s1","clientId":"c1","unitId":"u1"}]})",
         "Visit b12", "nobody"},
        {"four_character_unit_key_matches",
         R"({"units":[{"id":"u1","name":"B-120"}],"clients":[{"id":"c1","name":"Nadia Kerr"}],
            "sales":[{"id":"s1","clientId":"c1","unitId":"u1"}]})",
         "Visit b 120", "one:c1 on B-120"},
        {"sale_without_client_yields_nothing",
         R"({"units":[{"id":"u1","name":"F26-C3"}],"clients":[{"id":"c1","name":"Nadia Kerr"}],
            "sales":[{"id":"s1","unitId":"u1"}]})",
         "Visite F26-C3", "nobody"},
        {"blank_named_client_never_answers",
         R"({"units":[{"id":"u1","name":"F26-C3"}],"clients":[{"id":"c1","name":" \t "}],
            "sales":[{"id":"s1","clientId":"c1","unitId":"u1"}]})",
         "Visite F26-C3", "nobody"},
        {"no_clients_list",
         R"({"units":[{"id":"u1","name":"F26-C3"}],"sales":[{"id":"s1","clientId":"c1","unitId":"u1"}]})",
         "Visite F26-C3 Nadia", "nobody"},
        {"two_letter_word_counts_in_a_full_name",
         R"({"clients":[{"id":"c1","name":"Li Wen"},{"id":"c2","name":"Wen Hao"}]})",
         "Lunch Li Wen", "one:c1 on Li Wen"},
        {"two_letter_word_alone_names_nobody",
         R"({"clients":[{"id":"c1","name":"Li Wen"}]})",
         "Call Li", "nobody"},
        {"three_words_are_never_joined",
         R"({"units":[{"id":"u1","name":"A1B2C3"}],"clients":[{"id":"c1","name":"Nadia Kerr"}],
            "sales":[{"id":"s1","clientId":"c1","unitId":"u1"}]})",
         "Visit a1 b2 c3", "nobody"},
        {"empty_text", R"({"clients":[{"id":"c1","name":"Nadia Kerr"}]})", " · ", "nobody"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(BuyerMatcher::match(QString::fromUtf8(c.text), indexOf(c.index))),
                  c.want);
    }
}

TEST(BuyerMatcher, CandidatesCarryTheirNames)
{
    const NameIndexDTO index = indexOf(
        R"({"clients":[{"id":"c3","name":"Walid Oste"},{"id":"c2","name":"walid Dunmore"}]})");
    const BuyerMatch m = BuyerMatcher::match(QStringLiteral("Walid"), index);
    ASSERT_TRUE(m.asMany());
    const QList<BuyerMatch::Candidate> want = {{"c2", "walid Dunmore"}, {"c3", "Walid Oste"}};
    EXPECT_EQ(m.asMany()->candidates, want);
}

TEST(NameIndexDTO, UnitNameStopsAtTheFirstSaleWithAUnit)
{
    struct Case
    {
        const char* name;
        const char* index;
        std::optional<QString> want;
    };
    // clang-format off
    const Case cases[] = {
        {"first_sale_with_a_unit",
         R"({"units":[{"id":"u1","name":"F26-C3"},{"id":"u2","name":"F27-C4"}],
            "sales":[{"id":"s0","clientId":"c1"},{"id":"s1","clientId":"c1","unitId":"u2"},
                     {"id":"s2","clientId":"c1","unitId":"u1"}]})", "F27-C4"},
        {"missing_unit_is_not_skipped",
         R"({"units":[{"id":"u1","name":"F26-C3"}],
            "sales":[{"id":"s1","clientId":"c1","unitId":"gone"},{"id":"s2","clientId":"c1","unitId":"u1"}]})",
         std::nullopt},
        {"unit_without_a_name",
         R"({"units":[{"id":"u1"}],"sales":[{"id":"s1","clientId":"c1","unitId":"u1"}]})", std::nullopt},
        {"other_clients_sales",
         R"({"units":[{"id":"u1","name":"F26-C3"}],"sales":[{"id":"s1","clientId":"c2","unitId":"u1"}]})",
         std::nullopt},
        {"no_units_list", R"({"sales":[{"id":"s1","clientId":"c1","unitId":"u1"}]})", std::nullopt},
        {"no_sales_list", R"({"units":[{"id":"u1","name":"F26-C3"}]})", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(indexOf(c.index).unitName(QStringLiteral("c1")), c.want);
    }
}

TEST(NameIndexDTO, DecodesStrictly)
{
    struct Case
    {
        const char* name;
        const char* json;
        bool decodes;
    };
    const Case cases[] = {
        {"empty_object", "{}", true},
        {"nulls_and_unknown_keys", R"({"projects":null,"units":null,"extra":[1],
            "clients":[{"id":"c1","name":null,"phone":"x"}]})",
         true},
        {"client_without_id", R"({"clients":[{"name":"Nadia"}]})", false},
        {"id_not_a_string", R"({"sales":[{"id":7}]})", false},
        {"list_of_the_wrong_type", R"({"units":{"id":"u1"}})", false},
        {"name_of_the_wrong_type", R"({"projects":[{"id":"p1","name":3}]})", false},
        {"not_an_object", "[]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameIndexDTO::fromJson(nlohmann::ordered_json::parse(c.json)).has_value(),
                  c.decodes);
    }
}
