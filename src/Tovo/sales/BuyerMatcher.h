#pragma once

#include "Tovo/connection/NameIndexDTO.h"
#include "Tovo/sales/BuyerMatch.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Which of the platform's buyers a meeting's text names, read against the
// name index alone; pure, no server call per meeting.
namespace BuyerMatcher {

// The words that name nobody: particles, titles, meeting words, call services.
const QSet<QString>& stop();

// The one form every comparison uses: width, case and accents folded, the
// Arabic letter variants brought to one form, every character that is neither
// a letter nor a decimal digit a blank, blanks single and trimmed.
QString fold(const QString& text);
// The folded text's words, in order.
QStringList words(const QString& text);
// The words of at least `min` characters that are not stop words.
QStringList significant(const std::optional<QString>& text, int min);

// One buyer, several possible buyers (at most 8, by name) or nobody.
BuyerMatch match(const QString& text, const NameIndexDTO& index);

} // namespace BuyerMatcher
