#include "Tovo/ask/views/AskMarkdown.h"

#include <optional>

namespace AskMarkdown {

namespace {

bool punctuation(QChar c)
{
    return c.unicode() < 128 && c.isPunct();
}

QString escaped(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("<br>");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('"'))
            out += QStringLiteral("&quot;");
        else
            out += c;
    }
    return out;
}

int runAt(QStringView s, qsizetype at, QChar c)
{
    int n = 0;
    while (at + n < s.size() && s[at + n] == c)
        ++n;
    return n;
}

struct Link
{
    qsizetype textEnd; // the closing bracket
    qsizetype end;     // one past the closing parenthesis
};

// "[words](destination)" starting at `at`; brackets inside the words nest.
std::optional<Link> linkAt(QStringView s, qsizetype at)
{
    if (at >= s.size() || s[at] != QLatin1Char('['))
        return std::nullopt;
    int depth = 0;
    qsizetype i = at;
    for (; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (s[i] == QLatin1Char('['))
            ++depth;
        else if (s[i] == QLatin1Char(']') && --depth == 0)
            break;
    }
    if (i >= s.size() || i + 1 >= s.size() || s[i + 1] != QLatin1Char('('))
        return std::nullopt;
    for (qsizetype j = i + 2; j < s.size(); ++j) {
        if (s[j] == QLatin1Char('\n'))
            return std::nullopt;
        if (s[j] == QLatin1Char(')'))
            return Link{i, j + 1};
    }
    return std::nullopt;
}

// Where the closing run of `width` delimiters `c` for an opener at `from` is.
std::optional<qsizetype> closerOf(QStringView s, qsizetype from, QChar c, int width)
{
    for (qsizetype j = from; j < s.size();) {
        if (s[j] == QLatin1Char('\\')) {
            j += 2;
            continue;
        }
        if (s[j] == QLatin1Char('`')) {
            // a code span hides its delimiters
            const int ticks = runAt(s, j, QLatin1Char('`'));
            const qsizetype close = s.indexOf(QString(ticks, QLatin1Char('`')), j + ticks);
            j = close < 0 ? j + ticks : close + ticks;
            continue;
        }
        if (s[j] != c) {
            ++j;
            continue;
        }
        const int run = runAt(s, j, c);
        const bool afterText = j > from && !s[j - 1].isSpace();
        const bool wordAfter = j + run < s.size() && s[j + run].isLetterOrNumber();
        if (run == width && afterText && !(c == QLatin1Char('_') && wordAfter))
            return j;
        j += run;
    }
    return std::nullopt;
}

QString render(QStringView s)
{
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\') && i + 1 < s.size() && punctuation(s[i + 1])) {
            out += escaped(s.mid(i + 1, 1));
            i += 2;
            continue;
        }
        if (c == QLatin1Char('`')) {
            const int ticks = runAt(s, i, c);
            const qsizetype close = s.indexOf(QString(ticks, c), i + ticks);
            if (close >= 0 && runAt(s, close, c) == ticks) {
                out += QStringLiteral("<code>") + escaped(s.mid(i + ticks, close - i - ticks)) +
                       QStringLiteral("</code>");
                i = close + ticks;
            } else {
                out += escaped(s.mid(i, ticks));
                i += ticks;
            }
            continue;
        }
        if (c == QLatin1Char('!')) {
            // an image stays as typed
            if (const std::optional<Link> image = linkAt(s, i + 1)) {
                out += escaped(s.mid(i, image->end - i));
                i = image->end;
                continue;
            }
        }
        if (c == QLatin1Char('[')) {
            if (const std::optional<Link> link = linkAt(s, i)) {
                out += QStringLiteral("<span style=\"color:#8fb8ff\">") +
                       render(s.mid(i + 1, link->textEnd - i - 1)) + QStringLiteral("</span>");
                i = link->end;
                continue;
            }
        }
        if (c == QLatin1Char('*') || c == QLatin1Char('_')) {
            const int run = runAt(s, i, c);
            const bool beforeText = i + run < s.size() && !s[i + run].isSpace();
            const bool inWord = i > 0 && s[i - 1].isLetterOrNumber();
            const bool opens = beforeText && !(c == QLatin1Char('_') && inWord);
            // strong first, then emphasis, on the same opening run
            bool styled = false;
            for (const int width : {2, 1}) {
                if (styled || !opens || run < width)
                    continue;
                const qsizetype start = i + run - width;
                const std::optional<qsizetype> close = closerOf(s, start + width, c, width);
                if (!close)
                    continue;
                const QLatin1String tag(width == 2 ? "b" : "i");
                out += escaped(s.mid(i, run - width));
                out += QStringLiteral("<%1>").arg(tag) +
                       render(s.mid(start + width, *close - start - width)) +
                       QStringLiteral("</%1>").arg(tag);
                i = *close + width;
                styled = true;
            }
            if (!styled) {
                out += escaped(s.mid(i, run));
                i += run;
            }
            continue;
        }
        out += escaped(s.mid(i, 1));
        ++i;
    }
    return out;
}

} // namespace

QString html(const QString& markdown)
{
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + render(markdown) +
           QStringLiteral("</span>");
}

} // namespace AskMarkdown
