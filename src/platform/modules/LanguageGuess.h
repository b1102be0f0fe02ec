#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The language a text is written in, guessed on the machine from n-gram
// fingerprints (libexttextcat with Debian's fingerprints, in a module loaded
// with the first guesser). Every guess is made under a lock, so one guesser
// serves any thread.
class LanguageGuess
{
public:
    // Fewer words than this are too few to place.
    static constexpr int minWords = 3;

    // Over every fingerprint of `folder` (empty: the system's), or only over
    // those of `languages` (two-letter codes such as "fr").
    explicit LanguageGuess(const QStringList& languages = {}, const QString& folder = {});
    ~LanguageGuess();

    // Every fingerprint of the system.
    static LanguageGuess& shared();
    // The system's French, English and Arabic fingerprints only.
    static LanguageGuess& frEnAr();

    // The fingerprints loaded; false without the module.
    bool available() const;
    // The dominant language's code ("fr"); none when the text is too short,
    // when several languages come out close together, or without fingerprints.
    std::optional<QString> dominant(const QString& text) const;
    // "ar" when Arabic letters are the text's most frequent script, which
    // holds for a word or two that the fingerprints cannot place; otherwise
    // the fingerprints' dominant language.
    std::optional<QString> recognise(const QString& text) const;

    // Whether Arabic letters outnumber the letters of every other script.
    static bool mostlyArabic(const QString& text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
