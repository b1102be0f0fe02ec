#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The language guesser's face in libombry_textcat.so: libexttextcat's n-gram
// fingerprints. The core keeps which fingerprints to load and what a
// guess means.
struct LanguageGuessApi
{
    static constexpr int version = 1;

    // Fingerprints loaded once; one call at a time.
    class Classifier
    {
    public:
        // The names of the fingerprints closest to `utf8` ("fr--utf8"), the
        // best first and the rest within the library's threshold; none when
        // unsure.
        virtual std::vector<QString> classify(const QByteArray& utf8) = 0;
        virtual ~Classifier() = default;
    };

    // Over the fingerprints that the list file `conf` names, their file names
    // taken under `prefix` (a folder ending in '/'); none when they do not load.
    virtual std::unique_ptr<Classifier> open(const QByteArray& conf,
                                             const QByteArray& prefix) const = 0;

    virtual ~LanguageGuessApi() = default;
};
