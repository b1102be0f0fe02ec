#pragma once

#include <QString>

// The answer's Markdown as the ask view shows it: inline syntax only.
// Emphasis, strong emphasis and code spans are styled; a link shows its words
// and leads nowhere; raw HTML and images stay literal text; spaces and line
// breaks stay, and block syntax (headings, lists) stays as typed.
namespace AskMarkdown {

// Qt rich text whose plain text is what the reader sees.
QString html(const QString& markdown);

} // namespace AskMarkdown
