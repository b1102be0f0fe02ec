#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The symbol names the product's sources can hand to the symbol painter, read
// from the sources themselves rather than from a list kept beside them.
//
// A literal counts as a symbol name where the code passes it as one: to a
// parameter, a member or a variable named like a symbol ("symbol", "m_icon",
// "kSymbol", "symbolName"), as a row of a struct with such a field (a table
// written positionally, `{..., "star.fill", ...}`), returned by a function
// named so, or through a constant, a parameter or a member that reaches one of
// those places (`SymbolBox(const QString& name)` that paints `m_name`).
// Only literals shaped like symbol names (lower-case words joined by dots)
// are kept: titles, theme icon names and paths never are.
namespace SourceSymbols {

// Every name found under `srcDir`, each with where it was found
// ("shelf/ShelfVerbs.cpp: call run").
QMap<QString, QStringList> scan(const QString& srcDir);

// The folder of the product's sources, as the build wrote it beside the test
// binary; empty when it is missing.
QString sourceDir();

} // namespace SourceSymbols
