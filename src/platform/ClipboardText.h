#pragma once

#include <QByteArray>
#include <QString>

// How the clipboard's readers turn what an owner offers into text.
namespace ClipboardText {
// The lines of a text/uri-list as Qt's clipboard gives them for text: each
// address shown as a person reads it, one a line, no line break after one alone.
QString ofUriList(const QByteArray& list);
} // namespace ClipboardText
