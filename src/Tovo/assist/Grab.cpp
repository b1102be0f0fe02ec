#include "Tovo/assist/Grab.h"

#include <QTextBoundaryFinder>

namespace Grab {

std::optional<QString> kept(const QString& selected)
{
    const QString text = selected.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        if (++count == maxGraphemes)
            return text.left(graphemes.position());
    }
    return text;
}

Selection selection()
{
    return selection(FocusText::system());
}

Selection selection(FocusText& focus)
{
    if (!focus.trusted())
        return {};
    const std::optional<Target> target = focus.focused();
    if (!target)
        return {};
    const std::optional<QString> selected = focus.selectedText(*target);
    return {selected ? kept(*selected) : std::nullopt, target};
}

} // namespace Grab
