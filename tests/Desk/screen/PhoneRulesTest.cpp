#include "Desk/screen/PhoneRules.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

namespace {

TEST(PhoneRules, InternationalFormInEachPlan)
{
    struct Case
    {
        const char* text;
        const char* country;
        const char* form; // "" for none
    };
    const Case cases[] = {
        // a French mobile written nationally is French only for a French user
        {"06 12 34 56 78", "33", "33612345678"},
        {"06 12 34 56 78", "961", ""},
        {"+961 79 000 111", "33", "96179000111"},
        // the Italian trunk 0 stays after the country code
        {"02 1234 5678", "39", "390212345678"},
        {"02 1234 5678", "33", "33212345678"},
        // dialling out of North America
        {"011 33 6 12 34 56 78", "1", "33612345678"},
        // North American numbers: ten digits in groups, an area code not beginning with 0 or 1
        {"415-555-0134", "1", "14155550134"},
        {"4155550134", "1", ""},
        {"115-555-0134", "1", ""},
        {"+1 015 555 0134", "961", ""},
        {"415-555-0134", "33", ""},
        {"+1 415 555 0134", "33", "14155550134"},
        // a Lebanese local number of 8 digits needs a mobile prefix
        {"71 123 456", "961", "96171123456"},
        {"72 123 456", "961", ""},
        {"+44 20 7946 0958", "961", "442079460958"},
        {"+44 12", "961", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.country);
        EXPECT_EQ(PhoneRules::international(QString::fromUtf8(c.text), QString::fromUtf8(c.country))
                      .value_or(QString()),
                  QString::fromUtf8(c.form));
    }
}

TEST(PhoneRules, FindListsEachNumberOnce)
{
    EXPECT_EQ(PhoneRules::find(QStringLiteral("Mob 06 12 34 56 78, or again +33 6 12 34 56 78\n"
                                              "on 12/03/2026"),
                               QStringLiteral("33")),
              QStringList{QStringLiteral("33612345678")});
}

TEST(PhoneRules, CallingCodeOfARegion)
{
    EXPECT_EQ(PhoneRules::callingCode(QStringLiteral("fr")), "33");
    EXPECT_EQ(PhoneRules::callingCode(QStringLiteral("FR")), "33");
    EXPECT_EQ(PhoneRules::callingCode(QStringLiteral("CA")), "1");
    EXPECT_EQ(PhoneRules::callingCode(QStringLiteral("OM")), "968");
    EXPECT_EQ(PhoneRules::callingCode(QStringLiteral("JP")), "961");
    EXPECT_EQ(PhoneRules::callingCode(std::nullopt), "961");
    EXPECT_EQ(PhoneRules::pretty(QStringLiteral("9611234567")), "+961 1 234 567");
    EXPECT_EQ(PhoneRules::pretty(QStringLiteral("961123")), "+961123");
}

} // namespace
