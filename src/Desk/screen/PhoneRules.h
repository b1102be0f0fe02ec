#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Phone numbers found in text, held as their international digits without
// "+" (country code first); pure.
namespace PhoneRules {
// Each number in `text` once, in order of first appearance; `country` is the
// user's calling code, for numbers written nationally.
QStringList find(const QString& text, const QString& country);
// One candidate in international form; none for a date, a reference or a
// number that no plan allows.
std::optional<QString> international(const QString& raw, const QString& country);
// How a number is shown: "+961 79 000 111", "+33600000001".
QString pretty(const QString& number);
// The calling code of a region ("FR" → "33"); "961" when unknown.
QString callingCode(const std::optional<QString>& region);
} // namespace PhoneRules
