#pragma once

#include "Tovo/assist/Grab.h"

#include <QString>

#include <optional>

class FocusText;

// Writes a text back into the place a selection came from, refusing whenever
// it could land elsewhere, reach a password field or show figures on a shared
// screen. Nothing is pasted and no key is typed.
namespace Inserter {

inline const QString kSecureInput =
    QStringLiteral("A password field has secure input on: nothing was typed");
inline const QString kNotUsable =
    QStringLiteral("A figure in this draft is not known to the server");
inline const QString kNotInFront = QStringLiteral("The app you were in is no longer in front");
inline const QString kFigures =
    QStringLiteral("Someone may be looking: figures are not typed while sharing");
inline const QString kUseCopy =
    QStringLiteral("This app doesn't take text from Accessibility — use Copy");

// None when written, else the sentence to show. `usable`: the caller's
// verdict that the text may be written at all. Reads the shared veil.
std::optional<QString> insert(const QString& text, const Grab::Target& target, bool usable);
// The same over a given service, `sharing` being whether others may see the screen.
std::optional<QString> insert(FocusText& focus, const QString& text, const Grab::Target& target,
                              bool usable, bool sharing);

// Any character the Unicode tables class as a number, in any script.
bool hasFigure(const QString& text);

} // namespace Inserter
