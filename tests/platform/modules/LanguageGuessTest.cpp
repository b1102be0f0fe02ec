#include "platform/modules/LanguageGuess.h"

#include "TestPrint.h"
#include "support/ModuleProbe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* name;
    const char* text;
    std::optional<QString> want;
};

TEST(LanguageGuess, PlacesSentencesOverEveryFingerprint)
{
    const LanguageGuess& guess = LanguageGuess::shared();
    ASSERT_TRUE(guess.available());
    const Case cases[] = {
        {"french", "Merci pour les informations, je vais en parler avec ma femme.", "fr"},
        {"french_question", "Bonsoir, pouvez-vous m'envoyer le plan du deuxième étage ?", "fr"},
        {"english", "Thanks, I will transfer the deposit tomorrow morning.", "en"},
        {"arabic", "مرحبا، هل الشقة ما زالت متاحة للبيع؟", "ar"},
        {"two_words", "Bonjour Lina", std::nullopt},
        {"figures_only", "12 500 000 300", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(guess.dominant(QString::fromUtf8(c.text)), c.want);
    }
}

TEST(LanguageGuess, ConstrainedToAFewLanguages)
{
    const LanguageGuess three({"fr", "en", "ar"});
    ASSERT_TRUE(three.available());
    // over every fingerprint this one comes out close to Romanian and Catalan
    const QString french =
        QStringLiteral("Le reste dû de Lina est de six mille dollars, elle paie vendredi.");
    EXPECT_EQ(LanguageGuess::shared().dominant(french), std::nullopt);
    EXPECT_EQ(three.dominant(french), QStringLiteral("fr"));
    EXPECT_EQ(three.dominant(QStringLiteral("Five buyers are late and the next payment falls due "
                                            "on Friday.")),
              QStringLiteral("en"));
}

TEST(LanguageGuess, RecognisesArabicByItsLettersFirst)
{
    const LanguageGuess& guess = LanguageGuess::frEnAr();
    const Case cases[] = {
        // four letters are too few for the fingerprints
        {"four_arabic_letters", "كتاب", "ar"},
        {"arabic_sentence", "الدفعة القادمة يوم الجمعة في المكتب", "ar"},
        {"arabic_with_a_latin_code", "الشقة K07 متاحة", "ar"},
        {"french_sentence", "Le notaire attend la signature de vendredi prochain.", "fr"},
        {"english_sentence", "The notary is waiting for the signature next Friday.", "en"},
        {"cannot_place", "K07-C2 4 500 000", std::nullopt},
        {"latin_outnumbers_arabic", "Lina نقد", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(guess.recognise(QString::fromUtf8(c.text)), c.want);
    }
}

TEST(LanguageGuess, WithoutFingerprintsGuessesNothing)
{
    QTemporaryDir empty;
    const LanguageGuess none({}, empty.path());
    EXPECT_FALSE(none.available());
    EXPECT_EQ(none.dominant(QStringLiteral("Thanks, I will transfer the deposit tomorrow.")),
              std::nullopt);
    const LanguageGuess unknown({"xx"});
    EXPECT_FALSE(unknown.available());
}

TEST(LanguageGuessModule, LoadsWithTheFirstGuesser)
{
    EXPECT_TRUE(LanguageGuess::mostlyArabic(QStringLiteral("كتاب")));
    EXPECT_FALSE(moduleMapped("textcat"));
    const LanguageGuess three({"fr", "en", "ar"});
    EXPECT_TRUE(moduleMapped("textcat"));
    EXPECT_TRUE(three.available());
}

TEST(LanguageGuessModule, WithoutItOnlyArabicLettersArePlaced)
{
    ModulesAbsent absent;
    const LanguageGuess three({"fr", "en", "ar"});
    EXPECT_FALSE(three.available());
    const QString english = QStringLiteral("The notary is waiting for the signature next Friday.");
    EXPECT_EQ(three.dominant(english), std::nullopt);
    EXPECT_EQ(three.recognise(english), std::nullopt);
    EXPECT_EQ(three.recognise(QStringLiteral("الدفعة القادمة يوم الجمعة")), QStringLiteral("ar"));
}

} // namespace
