#include "Tovo/talk/TalkRules.h"

#include "Tovo/ask/AskRules.h"
#include "platform/modules/LanguageGuess.h"

#include <QRegularExpression>

namespace TalkRules {

namespace {

// \s, \d and \w over every script, not ASCII only.
QRegularExpression rx(const char* pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern),
                              QRegularExpression::UseUnicodePropertiesOption);
}

QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

} // namespace

QString plain(const QString& text)
{
    // clang-format off
    static const struct { QRegularExpression re; QString with; } steps[] = {
        {rx("```[\\s\\S]*?```"), QStringLiteral(" ")},
        {rx("\\[([^\\]]+)\\]\\([^)]*\\)"), QStringLiteral("\\1")},
        {rx("https?://\\S+"), {}},
        {rx("(?m)^[ \\t|:-]*-{3,}[ \\t|:-]*$"), {}},
        {rx("(?m)^[ \\t]{0,3}#{1,6}[ \\t]*"), {}},
        {rx("(?m)^[ \\t]*(?:[-*\u2022+]|\\d{1,2}[.)])[ \\t]+"), {}},
        {rx("\\*+|`+"), {}},
        {rx("(?<![\\w])_+|_+(?![\\w])"), {}},
        {rx("[ \\t]*\\|[ \\t]*"), QStringLiteral(", ")},
    };
    // clang-format on
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const auto& step : steps)
        out.replace(step.re, step.with);

    static const QRegularExpression edges = rx("^[,\\s]+|[,\\s]+$");
    static const QString ends = QStringLiteral(".!?:;");
    QString joined;
    for (const QString& piece : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QString line = trimBlanks(piece).replace(edges, QString());
        if (line.isEmpty())
            continue;
        joined += line;
        joined += ends.contains(line.back()) ? QStringLiteral(" ") : QStringLiteral(". ");
    }

    static const QRegularExpression commas = rx("(?:,\\s*){2,}");
    static const QRegularExpression spaces = rx(" {2,}");
    static const QRegularExpression beforeMark = rx(" ([.,;:!?])");
    joined.replace(commas, QStringLiteral(", "));
    joined.replace(spaces, QStringLiteral(" "));
    joined.replace(beforeMark, QStringLiteral("\\1"));
    return trimBlanks(joined);
}

QStringList sentences(const QString& text)
{
    QStringList out;
    QString piece;
    const auto finish = [&] {
        const QString kept = trimBlanks(piece);
        if (!kept.isEmpty())
            out << kept;
        piece.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        piece += c;
        const bool mark = c == u'.' || c == u'!' || c == u'?';
        if (mark && (i + 1 == text.size() || text.at(i + 1) == u' '))
            finish();
    }
    finish();
    return out;
}

Spoken spoken(const QString& text, bool serverShort)
{
    QStringList list = sentences(plain(text));
    bool cut = false;
    if (!serverShort && list.size() > maxSentences) {
        list = list.mid(0, maxSentences);
        cut = true;
    }
    QString out;
    for (const QString& sentence : list) {
        const QString next = out.isEmpty() ? sentence : out + u' ' + sentence;
        if (AskRules::length(next) > maxSpoken) {
            cut = true;
            break;
        }
        out = next;
    }
    if (out.isEmpty() && !list.isEmpty()) {
        QString head = AskRules::graphemes(list.first(), maxSpoken);
        const qsizetype space = head.lastIndexOf(u' ');
        if (space > 0)
            head = trimBlanks(head.left(space));
        return {head, true};
    }
    return {out, cut};
}

QString voiceLanguage(const QString& text, const QString& fallback)
{
    const std::optional<QString> language = LanguageGuess::frEnAr().dominant(text);
    if (language == u"fr")
        return QStringLiteral("fr-FR");
    if (language == u"en")
        return QStringLiteral("en-US");
    if (language == u"ar")
        return QStringLiteral("ar-SA");
    return fallback;
}

QString restOnScreen(const QString& voice)
{
    const QString lang = voice.left(2).toLower();
    if (lang == u"fr")
        return QStringLiteral("La suite est à l'écran.");
    if (lang == u"ar")
        return QStringLiteral("البقية على الشاشة.");
    return QStringLiteral("The rest is on screen.");
}

} // namespace TalkRules
