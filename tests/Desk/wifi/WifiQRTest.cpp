// The guest Wi-Fi text and its QR image: the image is read back with zbarimg,
// as a phone camera would, and must give exactly the text it was made of.
#include "Desk/wifi/WifiQRRules.h"
#include "support/ModuleProbe.h"
#include "support/QrScan.h"

#include <gtest/gtest.h>

namespace {

TEST(WifiQRRules, EscapesWhatPhonesNeedEscapedByCharacter)
{
    struct Case
    {
        const char* name;
        QString ssid, password, security;
        QString want;
    };
    const Case cases[] = {
        {"all_five_marks", "a\\b;c,d:e\"f", "p,w", "WPA",
         "WIFI:T:WPA;S:a\\\\b\\;c\\,d\\:e\\\"f;P:p\\,w;;"},
        {"emoji_and_accents_stay", "Café 🏠", "naïve", "WPA", "WIFI:T:WPA;S:Café 🏠;P:naïve;;"},
        // a mark carrying a combining accent is another character
        {"combined_semicolon_stays", QString::fromUtf8(";\xcc\x81"), "x", "WEP",
         QString::fromUtf8("WIFI:T:WEP;S:;\xcc\x81;P:x;;")},
        {"nopass_drops_the_password", "Guest", "secret", "nopass", "WIFI:T:nopass;S:Guest;;"},
        {"no_password_is_open", "Guest", "", "WPA", "WIFI:T:nopass;S:Guest;;"},
        {"empty_word_is_wpa", "Home", "pw", "", "WIFI:T:WPA;S:Home;P:pw;;"},
        {"the_word_is_not_escaped", "Home", "pw", "W;P", "WIFI:T:W;P;S:Home;P:pw;;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WifiQRRules::payload(c.ssid, c.password, c.security), c.want);
    }
}

TEST(WifiQRRules, TypedFirstTrimsBlanksAndTabsOnly)
{
    EXPECT_TRUE(WifiQRRules::typedFirst(true, " \tGuest\t"));
    EXPECT_FALSE(WifiQRRules::typedFirst(true, " \t "));
    EXPECT_FALSE(WifiQRRules::typedFirst(false, "Guest"));
    // newlines are not trimmed
    EXPECT_TRUE(WifiQRRules::typedFirst(true, "\n"));
}

TEST(WifiQRRules, TheImageReadsBackAsExactlyItsText)
{
    const QString cafe = WifiQRRules::payload(QStringLiteral("Café;Home"),
                                              QStringLiteral("a:b\"cd"), QStringLiteral("WPA"));
    const QString link =
        QStringLiteral("https://ombry.app/phone/?c=ABCDE-FGHJK&k=") + QString(87, u'B');
    for (const QString& text : {cafe, QStringLiteral("WIFI:T:nopass;S:Guest;;"), link}) {
        SCOPED_TRACE(text.toStdString());
        const QImage image = WifiQRRules::image(text, 300);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(scanQr(image), text.toUtf8());
    }
}

TEST(WifiQRRules, ModulesAreWholePixelsWithinTheSize)
{
    const QString text = QStringLiteral("WIFI:T:nopass;S:Guest;;");
    const QImage small = WifiQRRules::image(text, 10);
    const QImage big = WifiQRRules::image(text, 300);
    ASSERT_FALSE(small.isNull());
    ASSERT_FALSE(big.isNull());
    // scale 1 gives the modules themselves, one margin module each side
    EXPECT_EQ(big.width() % small.width(), 0);
    EXPECT_EQ(big.width(), big.height());
    EXPECT_LE(big.width(), 300);
    EXPECT_GT(big.width() + small.width(), 300);
    EXPECT_EQ(big.width() / small.width(), 300 / small.width());
    EXPECT_TRUE(WifiQRRules::image(QString(), 300).isNull());
}

TEST(WifiQRRules, TheEncoderLoadsOnTheFirstImageAndWithoutItThereIsNone)
{
    const QString text =
        WifiQRRules::payload(QStringLiteral("Guest"), QStringLiteral("pw"), QStringLiteral("WPA"));
    EXPECT_FALSE(moduleMapped("qrencode"));
    {
        const ModulesAbsent absent;
        EXPECT_TRUE(WifiQRRules::image(text, 300).isNull());
    }
    EXPECT_FALSE(moduleMapped("qrencode"));
    EXPECT_FALSE(WifiQRRules::image(text, 300).isNull());
    EXPECT_TRUE(moduleMapped("qrencode"));
}

} // namespace
