#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>
#include <optional>

// Which fields a proposed record shows and needs, what is missing, and how
// the fields become the body of the write. Pure.
namespace ProposalRules {

using Fields = QMap<QString, QString>;

// The keys shown, in order; empty for a verb the card cannot write.
QStringList order(const QString& verb);
QStringList required(const QString& verb);
// The keys sent as numbers.
QStringList numeric();
// The required keys left blank; a lead needs a name or a phone, an expense an
// amount that reads, untouched, as a number above zero.
QStringList missing(const QString& verb, const Fields& fields);
// The "fields" of the request body: blanks left out, numeric keys as JSON
// numbers (commas dropped) or left out, every other value trimmed.
nlohmann::ordered_json fields(const Fields& fields);
QString label(const QString& key);
QString verbTitle(const QString& verb);
// Another cost code empties the sub-category.
Fields setScope(Fields fields, const QString& code);

// Blank: nothing left once spaces of any kind and tabs are cut from both ends
// (line breaks count as text).
bool blank(const QString& value);
QString trimmed(const QString& value);
// The whole text as a plain decimal number; none for anything else (" 250", "1,500", "abc").
std::optional<double> decimal(const QString& text);

} // namespace ProposalRules
