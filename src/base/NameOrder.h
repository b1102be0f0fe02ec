#pragma once

#include <QString>

// The order people expect of names in a list, as the file browser sorts
// them: the user's locale, case and accents ignored, digit runs compared as
// numbers ("F2" before "F10").
namespace NameOrder {
// Below zero when a sorts first, zero when the two rank equal.
int compare(const QString& a, const QString& b);
inline bool less(const QString& a, const QString& b)
{
    return compare(a, b) < 0;
}
} // namespace NameOrder
