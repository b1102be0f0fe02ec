#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// The ask bar's pure rules: the history kept, the answer language, and the
// body of a question, which the self-test builds the same way.
namespace AskRules {

using Json = nlohmann::ordered_json;

// What the bar is doing: a question, or a note for the platform to record.
enum class Mode { ask, capture };

// One entry of the conversation: role "user" or "assistant".
struct Turn
{
    QString role;
    QString content;
    bool operator==(const Turn&) const = default;
};
using History = QList<Turn>;

// The most entries sent or kept: 12 exchanges.
inline constexpr int maxTurns = 24;
// The longest context sent, in graphemes.
inline constexpr int maxContext = 6000;

// The last maxTurns entries, in order.
History trimmed(const History& history);
// The first preferred language whose two first letters, lower-cased, are
// "fr", "en" or "ar"; "en" when none is.
QString language(const QStringList& preferred);
// The first `count` user-perceived characters of `text`.
QString graphemes(const QString& text, int count);
// How many user-perceived characters `text` holds.
int length(const QString& text);

struct Question
{
    QString question; // trimmed
    History history;  // before this question
    QString language;
    Mode mode = Mode::ask;
    std::optional<QString> context; // the kept context only
    bool voice = false;             // the voice talk wants a spoken answer
};

// {"question", "historique", "langue", "kind"?, "voix"?, "contexte"?} in that order.
Json body(const Question& q);

} // namespace AskRules
