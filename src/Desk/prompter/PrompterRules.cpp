#include "Desk/prompter/PrompterRules.h"

#include "base/Graphemes.h"
#include "base/TextFold.h"

#include <QChar>

#include <algorithm>
#include <cstdlib>

namespace PrompterRules {
namespace {

// Calls `each(codePoint, from, to)` for every code point of `text`.
template <typename F> void codePoints(const QString& text, F each)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        qsizetype next = i + 1;
        char32_t point = c.unicode();
        if (c.isHighSurrogate() && next < text.size() && text.at(next).isLowSurrogate()) {
            point = QChar::surrogateToUcs4(c, text.at(next));
            ++next;
        }
        each(point, i, next);
        i = next;
    }
}

bool numerals(const QString& word)
{
    bool all = !word.isEmpty();
    codePoints(word, [&all](char32_t c, qsizetype, qsizetype) {
        const QChar::Category cat = QChar::category(c);
        all = all && (cat == QChar::Number_DecimalDigit || cat == QChar::Number_Letter ||
                      cat == QChar::Number_Other);
    });
    return all;
}

bool matches(const QString& key, const QStringList& keyChars, const QString& word,
             const QStringList& wordChars)
{
    if (key.isEmpty())
        return false;
    if (key == word)
        return true;
    const qsizetype shorter = std::min(keyChars.size(), wordChars.size());
    qsizetype common = 0;
    while (common < shorter && keyChars[common] == wordChars[common])
        ++common;
    return common > 4 && std::abs(keyChars.size() - wordChars.size()) <= 2;
}

} // namespace

QStringList words(const QString& text)
{
    QString folded = TextFold::fold(text);
    folded.remove(u'\u2019');
    folded.remove(u'\'');
    QStringList out;
    QString word;
    codePoints(folded, [&](char32_t c, qsizetype from, qsizetype to) {
        if (TextFold::wordCharacter(c)) {
            word += folded.mid(from, to - from);
            return;
        }
        if (!word.isEmpty())
            out << std::exchange(word, QString());
    });
    if (!word.isEmpty())
        out << word;
    return out;
}

Script script(const QString& text)
{
    Script s;
    QString word;
    const auto close = [&s, &word] {
        if (word.isEmpty())
            return;
        s.keys << words(word).join(QString());
        s.shown << std::exchange(word, QString());
    };
    for (const QChar c : text) {
        if (c.isSpace())
            close();
        else
            word += c;
    }
    close();
    return s;
}

int advance(const QStringList& keys, int from, const QStringList& heard)
{
    int p = from;
    for (const QString& w : heard) {
        const QStringList chars = Graphemes::split(w);
        if (chars.size() <= 1 && !numerals(w))
            continue;
        const int end = std::min(p + lookAhead, int(keys.size()));
        if (p >= end)
            return p;
        for (int i = std::max(p, 0); i < end; ++i) {
            if (matches(keys[i], Graphemes::split(keys[i]), w, chars)) {
                p = i + 1;
                break;
            }
        }
    }
    return p;
}

std::vector<Range> lines(const QStringList& words, int width)
{
    std::vector<Range> out;
    int c = 0;
    int b = 0;
    for (int i = 0; i < words.size(); ++i) {
        const int n = Graphemes::count(words[i]);
        if (c > 0 && c + 1 + n > width) {
            out.push_back({b, i});
            b = i;
            c = 0;
        }
        c += n + (i > b ? 1 : 0);
    }
    if (b < words.size())
        out.push_back({b, int(words.size())});
    return out;
}

int line(int index, const std::vector<Range>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].contains(index))
            return int(i);
    return lines.empty() ? 0 : int(lines.size()) - 1;
}

QString describe(const std::vector<Range>& lines)
{
    QStringList parts;
    for (const Range& r : lines)
        parts << QStringLiteral("%1..<%2").arg(r.lower).arg(r.upper);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

} // namespace PrompterRules
