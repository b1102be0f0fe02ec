#pragma once

#include <QString>

// What may stand as a shelf file's new name: one name in its folder, never a
// path, never a dot file.
namespace ShelfNames {

// The text without blanks (spaces and tabs) at either end; line breaks stay.
QString trimmed(const QString& text);
// Not blank, no "/" and no ":", not "." or "..", not beginning with ".".
bool valid(const QString& text);

} // namespace ShelfNames
