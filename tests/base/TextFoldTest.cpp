#include "base/TextFold.h"

#include <gtest/gtest.h>

using TextFold::Form;

TEST(TextFold, AccentsAndCaseFoldInBothForms)
{
    struct Case
    {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"Terminé", "termine"},
        {"ÉCHÉANCE", "echeance"},
        {"Ça Über Ñandú", "ca uber nandu"},
        {"e\u0301", "e"}, // already decomposed
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        for (const Form form : {Form::canonical, Form::compatibility})
            EXPECT_EQ(TextFold::fold(QString::fromUtf8(c.in), form), QString::fromUtf8(c.want));
    }
}

TEST(TextFold, FullWidthAndLigatureFoldOnlyByCompatibility)
{
    const QString fullWidth = QString::fromUtf8("Ｄｕｅ");
    const QString ligature = QString::fromUtf8("\uFB01nal"); // "ﬁnal"
    EXPECT_EQ(TextFold::fold(fullWidth, Form::compatibility), QStringLiteral("due"));
    EXPECT_EQ(TextFold::fold(ligature, Form::compatibility), QStringLiteral("final"));
    EXPECT_NE(TextFold::fold(fullWidth), QStringLiteral("due"));
    EXPECT_NE(TextFold::fold(ligature), QStringLiteral("final"));
}
