#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One finished utterance of a call: "Me" for the microphone, "Them" for the
// call's sound.
struct CallLine
{
    QString who;
    QString text;
    bool operator==(const CallLine&) const = default;
};

// How much of a call each side talked, counted in ticks.
struct TalkMeter
{
    double me = 0;     // seconds of the user talking
    double them = 0;   // seconds of the other side talking
    float floor = -60; // the microphone's noise floor (dB), adapting slowly
    bool warned = false;
    bool operator==(const TalkMeter&) const = default;

    // One tick's loudest levels (dB). Their voice wins even when it leaks into
    // the microphone.
    void add(float mic, float system, double dt);
};

// The pure rules of the call ears: names, talk share, last words.
namespace CallRules {

// The names to listen for: pieces apart by "," ";" or line breaks, each
// folded and run together into one word; pieces under 3 characters dropped.
QStringList names(const QString& text);
// The first word of a full name, "" when there is none.
QString firstName(const QString& full);
// Levenshtein distance in characters.
int distance(const QString& a, const QString& b);
// The first name heard in `words`: equal, or for names over 4 characters one
// edit away at a length at most 1 apart.
std::optional<QString> heardName(const QStringList& words, const QStringList& names);
// The last n words after "… ", or the text unchanged when it has n or fewer.
QString tail(const QString& text, int n);

// Whether the user talks in a tick, from the meter's floor and the levels.
bool userTalks(float floor, float mic, float system);
// The share (whole percent) to say once: 180 s counted and over 70 % the user's.
std::optional<int> warnShare(const TalkMeter& meter);
// The user's share (whole percent) for the summary: from 60 s counted.
std::optional<int> summaryShare(const TalkMeter& meter);
// The minutes a call shows, at least 1.
int minutes(double seconds);
// A listed name with every word's first letter in capitals.
QString titled(const QString& name);
// The language a transcriber was asked for, as the pill says it.
QString languageName(const QString& code);

} // namespace CallRules
