#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Which languages a buyer's message is answered in: the buyer's own (Arabic,
// also when written in Latin letters and digits, or French) and English.
namespace ReplyLanguage {

// Arabic written in Latin letters and digits: at least two such words.
bool isArabizi(const QString& text);
// The language codes to draft in, the buyer's first; `detected` is the
// recogniser's dominant language of `text`.
QStringList registers(const QString& text, const std::optional<QString>& detected);

} // namespace ReplyLanguage
