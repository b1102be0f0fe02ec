#pragma once

#include <QString>
#include <QStringList>

// The voice talk's pure rules: an answer written in Markdown made into one
// line that can be read aloud, cut into sentences and shortened.
namespace TalkRules {

// The longest text read aloud, in user-perceived characters.
inline constexpr int maxSpoken = 700;
// An older server's answer is read up to this many sentences.
inline constexpr int maxSentences = 3;

struct Spoken
{
    QString text;
    bool cut = false;
    bool operator==(const Spoken&) const = default;
};

// Markdown (lists, links, tables, code) as one plain line of sentences.
QString plain(const QString& text);
// Sentences end after ".", "!" or "?" before a space or at the end.
QStringList sentences(const QString& text);
// What is read of `text`; `serverShort`: the server wrote it for the voice.
Spoken spoken(const QString& text, bool serverShort);

// The voice's locale for `text`: "fr-FR", "en-US" or "ar-SA" by the language it
// is written in, else `fallback`.
QString voiceLanguage(const QString& text, const QString& fallback);

// The sentence that ends a cut answer, in the language of `voice` ("fr-FR").
QString restOnScreen(const QString& voice);

// Why an answer is not read aloud; the call is named first.
inline const QString kOnCall = QStringLiteral("On a call: the answer is not read aloud");

} // namespace TalkRules
