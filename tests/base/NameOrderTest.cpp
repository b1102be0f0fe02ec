// The order of names in lists: digit runs as numbers, case and accents apart
// from nothing.
#include "base/NameOrder.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

TEST(NameOrder, ComparesAsPeopleRead)
{
    struct Case
    {
        const char* name;
        const char* a;
        const char* b;
        int want; // the sign of compare(a, b)
    };
    const Case cases[] = {
        {"digits_as_numbers", "F2", "F10", -1},
        {"digits_as_numbers_reversed", "F10", "F2", 1},
        {"accent_ignored", "élio", "Elio", 0},
        {"case_ignored", "walid", "WALID", 0},
        {"letters_in_order", "Tarek Pseudo", "Walid Dunmore", -1},
        {"accent_sorts_beside_its_letter", "Élio", "Fadi", -1},
        {"shorter_first", "Walid", "Walid Oste", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int got = NameOrder::compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.want);
    }
}
