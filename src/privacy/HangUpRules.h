#pragma once

#include "base/SelfTest.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which controls of a call app hang a call up, how they rank, which windows
// are searched first and what the outcome pill says. Pure; any thread.
namespace HangUpRules {

// The result of one hang-up.
enum class Outcome { pressed, asks, noMeeting, notFound };

// Labels of hang-up controls, best first; a label's rank is its position.
const QStringList& words();
// Answers to a call app's question whether to leave, best first.
const QStringList& confirm();
// Phrases of the controls that end a meeting for every participant.
const QStringList& neverPhrases();
// Identifier words, matched on lower-case letters only.
const QStringList& neverIdentifierWords();
const QStringList& identifierWords();
// Apps left by closing their meeting window, which then ask how to leave.
const QSet<QString>& closeAsks();
const QStringList& callWindowWords();
const QStringList& meetingWindowWords();
// Apps whose microphone use counts as a call.
const QSet<QString>& callApps();

// The rank of an identifier match: after every label.
inline constexpr int identifierRank = 16;

QString normalize(const QString& label);
std::optional<int> rank(const QString& label, bool confirmOnly);
// An accessibility identifier, kept apart from a label so each has its own rank().
struct Identifier
{
    QString text;
};
std::optional<int> rank(const Identifier& identifier);
// A label or identifier of a control that ends a meeting for everyone.
bool never(const QString& label);
bool never(const Identifier& identifier);
// Window indices, call windows first (a stable partition).
std::vector<int> callWindowFirst(const QStringList& titles);
// Indices of Zoom's meeting windows.
std::vector<int> meetingWindows(const QStringList& titles);

struct PillWords
{
    QString title;
    QString line;
    bool operator==(const PillWords&) const = default;
};
// The outcome pill; none for a control that was pressed.
std::optional<PillWords> pill(Outcome outcome, const QString& app, bool front);

// The app behind a microphone-capturing process ("com.google.Chrome.helper.Renderer"
// gives "com.google.Chrome").
QString appBundle(const QString& forMic);

void selfTest(const SelfTest::Reporter& check);

} // namespace HangUpRules
