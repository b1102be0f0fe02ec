#include "deck/DeckEarsMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

inline void PrintTo(DeckWord word, std::ostream* os)
{
    *os << toRaw(word).toStdString();
}

namespace {

using namespace DeckEarsMath;
using W = std::vector<DeckWord>;

TEST(DeckEarsMath, WordWidthsAreWholeTargets)
{
    for (const DeckWord w : allDeckWords) {
        SCOPED_TRACE(toRaw(w).toStdString());
        EXPECT_GE(wordWidth(w), 28);
        EXPECT_EQ(wordWidth(w), std::ceil(wordWidth(w)));
    }
    EXPECT_EQ(need({}), 0);
    EXPECT_EQ(need({DeckWord::all}), wordWidth(DeckWord::all));
    EXPECT_EQ(need({DeckWord::music, DeckWord::today}),
              wordWidth(DeckWord::music) + wordWidth(DeckWord::today) + 2);
}

TEST(DeckEarsMath, LeftWords)
{
    EXPECT_EQ(room(200), 122);
    EXPECT_EQ(room(444), 0);
    EXPECT_EQ(room(600), 0);
    EXPECT_EQ(right(), (W{DeckWord::shelf, DeckWord::all}));
    EXPECT_EQ(left(false, 200, std::nullopt), (W{DeckWord::music, DeckWord::today}));
    // the Tovo word only where it fits: never beside a 444 pt housing
    EXPECT_EQ(left(true, 444, std::nullopt), (W{DeckWord::music, DeckWord::today}));
    EXPECT_FALSE(tovoWordFits(444));
    const W threeWords{DeckWord::music, DeckWord::today, DeckWord::tovo};
    EXPECT_EQ(left(true, 200, std::nullopt) == threeWords, tovoWordFits(200));
    const double narrow = 464 - 2 * (need(threeWords) + 10); // the widest notch it fits beside
    EXPECT_TRUE(tovoWordFits(narrow));
    EXPECT_FALSE(tovoWordFits(narrow + 1));
    EXPECT_EQ(left(true, narrow, std::nullopt), threeWords);
    EXPECT_EQ(left(false, narrow, DeckWord::timer),
              (W{DeckWord::timer, DeckWord::music, DeckWord::today}));
}

struct BoxCase
{
    const char* name;
    double notchW;
    std::optional<DeckWord> fifth;
};

const BoxCase kBoxes[] = {
    {"camera_200", 200, std::nullopt},
    {"camera_200_call", 200, DeckWord::call},
    {"camera_444", 444, std::nullopt},
    {"camera_444_timer", 444, DeckWord::timer},
};

TEST(DeckEarsMath, Boxes)
{
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.name);
        const W words = left(false, c.notchW, c.fifth);
        const double g = overflow(false, c.notchW, c.fifth);
        if (!c.fifth)
            EXPECT_EQ(g, 0);
        else if (c.notchW >= 444) // no room: the band grows by the whole need
            EXPECT_EQ(g, need(words));
        else
            EXPECT_EQ(g, std::max(std::ceil(need(words) - room(c.notchW)), 0.0));

        const std::vector<Box> b = boxes(c.notchW, 400, false, c.fifth);
        ASSERT_EQ(b.size(), words.size() + 2);
        // the band is 464 + 2G wide, centred on the notch
        EXPECT_EQ(b.front().minX, 400 - 232 - g);
        EXPECT_EQ(b[words.size()].word, DeckWord::all);
        EXPECT_EQ(b[words.size()].maxX, 400 + 232 + g);
        const Box& shelf = b.back();
        EXPECT_EQ(shelf.word, DeckWord::shelf);
        EXPECT_EQ(shelf.maxX, b[words.size()].minX - 2);
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(b[i].word, words[i]);
            EXPECT_EQ(b[i].maxX - b[i].minX, wordWidth(words[i]));
            if (i > 0) {
                EXPECT_EQ(b[i].minX, b[i - 1].maxX + 2);
            }
        }
        // where they fit, the words never reach into the camera's 10 pt margin
        // (beside a 444 pt housing the ears have no room, as the band gives it)
        const double ear = room(c.notchW) + g;
        if (need(words) <= ear) {
            EXPECT_LE(b[words.size() - 1].maxX, 400 - c.notchW / 2 - 10 + 0.001);
        }
        if (need(right()) <= ear)
            EXPECT_GE(shelf.minX, 400 + c.notchW / 2 + 10 - 0.001);
        else
            EXPECT_EQ(c.notchW, 444);
    }
}

struct MarkCase
{
    const char* name;
    MarkInputs in;
    DeckWord want;
};

// clang-format off
const MarkCase kMarks[] = {
    {"shelf_page_marks_shelf", {.shelfPage = true, .card = DeckCard::today}, DeckWord::shelf},
    {"timer_moment_with_timer_card", {.fifth = DeckWord::timer, .card = DeckCard::timer}, DeckWord::timer},
    {"call_card_without_call_moment", {.card = DeckCard::call}, DeckWord::all},
    {"call_card_under_timer_moment", {.fifth = DeckWord::timer, .card = DeckCard::call}, DeckWord::all},
    {"tovo_card_without_tovo_word", {.card = DeckCard::tovo}, DeckWord::all},
    {"tovo_card_with_tovo_word", {.card = DeckCard::tovo, .tovoShown = true}, DeckWord::tovo},
    {"music", {.fifth = DeckWord::call, .card = DeckCard::music}, DeckWord::music},
};
// clang-format on

TEST(DeckEarsMath, MarkedWord)
{
    for (const MarkCase& c : kMarks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(marked(c.in), c.want);
    }
}

} // namespace
