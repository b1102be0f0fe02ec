#pragma once

#include "Desk/calls/CallRules.h"

#include <QList>
#include <QString>
#include <QStringList>

// The to-dos of a call by fixed rules: sentences that carry a promise or a
// request, each prefixed with who said it.
namespace CallTodoRules {

inline constexpr int cap = 10;

// The sentences of a text, in order, as the sentence breaker cuts them.
QStringList sentences(const QString& text);
// At most `cap` to-dos, "You: " or "Them: " and the sentence; a sentence
// said again (by either side) keeps its first wording.
QStringList todos(const QList<CallLine>& lines);
// A model's answer as to-dos: list marks stripped, empty and "NONE" lines
// dropped, at most `cap`. Nothing usable gives no to-do when it said NONE,
// else `rules`.
QStringList fromAnswer(const QString& answer, const QStringList& rules);

} // namespace CallTodoRules
