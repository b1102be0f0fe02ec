#include "Desk/calendar/EventRules.h"

#include "base/Graphemes.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QRegularExpression unicode(const QString& source, bool caseless)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseless)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(source, options);
}

const QRegularExpression& bareTime()
{
    static const QRegularExpression re = unicode(
        QStringLiteral(R"(^\s*(at\s+|à\s+)?\d{1,2}([:h.]\d{2})?\s*(am|pm|a\.m\.|p\.m\.|h)?\s*$)"),
        true);
    return re;
}

const QRegularExpression& hasTime()
{
    static const QRegularExpression re =
        unicode(QStringLiteral(R"((?<![\d./])\d{1,2}[:h.]\d{2}(?![\d./\-])|\d{1,2}\s?(am|pm|a\.m\.)"
                               R"(|p\.m\.)|\b\d{1,2}\s?h\b|\bnoon\b|\bmidi\b)"),
                true);
    return re;
}

const QRegularExpression& meridiemTime()
{
    static const QRegularExpression re = unicode(
        QStringLiteral(R"((?i)\b(at|à)?\s*\d{1,2}([:h.]\d{2})?\s*(am|pm|a\.m\.|p\.m\.))"), false);
    return re;
}

const QRegularExpression& clockTime()
{
    static const QRegularExpression re = unicode(QStringLiteral(R"(\b\d{1,2}[:h]\d{2}\b)"), false);
    return re;
}

const QRegularExpression& numericDate()
{
    static const QRegularExpression re =
        unicode(QStringLiteral(R"(\b(\d{1,2})[/.\-](\d{1,2})[/.\-]\d{2,4}\b)"), false);
    return re;
}

const QString& trimSet()
{
    static const QString set = QStringLiteral(" ,.-–—:|·•()\t");
    return set;
}

QString trimmedOf(const QString& text, const QString& set)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && set.contains(text[from]))
        ++from;
    while (to > from && set.contains(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

QString trimmedBlanks(const QString& text)
{
    return trimmedOf(text, QStringLiteral(" \t"));
}

int letters(const QString& text)
{
    int count = 0;
    for (const char32_t c : text.toUcs4())
        if (QChar::isLetter(c))
            ++count;
    return count;
}

bool isConnector(const QString& word)
{
    return EventRules::connectors().contains(trimmedOf(word.toLower(), trimSet()));
}

} // namespace

namespace EventRules {

const QStringList& connectors()
{
    static const QStringList words = {
        QStringLiteral("on"),       QStringLiteral("at"),       QStringLiteral("the"),
        QStringLiteral("from"),     QStringLiteral("le"),       QStringLiteral("la"),
        QStringLiteral("à"),        QStringLiteral("a"),        QStringLiteral("du"),
        QStringLiteral("de"),       QStringLiteral("dès"),      QStringLiteral("ce"),
        QStringLiteral("this"),     QStringLiteral("by"),       QStringLiteral("before"),
        QStringLiteral("until"),    QStringLiteral("till"),     QStringLiteral("due"),
        QStringLiteral("for"),      QStringLiteral("avant"),    QStringLiteral("jusqu'au"),
        QStringLiteral("jusqu’au"), QStringLiteral("pour"),     QStringLiteral("au"),
        QStringLiteral("monday"),   QStringLiteral("tuesday"),  QStringLiteral("wednesday"),
        QStringLiteral("thursday"), QStringLiteral("friday"),   QStringLiteral("saturday"),
        QStringLiteral("sunday"),   QStringLiteral("lundi"),    QStringLiteral("mardi"),
        QStringLiteral("mercredi"), QStringLiteral("jeudi"),    QStringLiteral("vendredi"),
        QStringLiteral("samedi"),   QStringLiteral("dimanche"),
    };
    return words;
}

std::optional<QString> location(const QStringList& lines)
{
    static const QStringList labels = {
        QStringLiteral("location"), QStringLiteral("lieu"),    QStringLiteral("venue"),
        QStringLiteral("adresse"),  QStringLiteral("address"), QStringLiteral("where"),
        QStringLiteral("où"),
    };
    for (const QString& line : lines) {
        const QString lower = line.toLower();
        for (const QString& label : labels) {
            if (!lower.startsWith(label))
                continue;
            QString rest = line.mid(label.size());
            qsizetype skip = 0;
            while (skip < rest.size() &&
                   (rest[skip] == u' ' || rest[skip] == u':' || rest[skip] == u'-'))
                ++skip;
            rest = trimmedBlanks(rest.mid(skip));
            if (Graphemes::count(rest) > 2)
                return Graphemes::first(rest, 120);
        }
    }
    return std::nullopt;
}

std::optional<QString> titleFrom(const QString& line, const QString& matched)
{
    QString text = line;
    if (!matched.isEmpty())
        text.replace(matched, QStringLiteral(" "));
    text.replace(meridiemTime(), QStringLiteral(" "));
    text.replace(clockTime(), QStringLiteral(" "));
    for (int pass = 0; pass < 6; ++pass) {
        QStringList words = trimmedOf(text, trimSet()).split(u' ', Qt::SkipEmptyParts);
        while (!words.isEmpty() && isConnector(words.last()))
            words.removeLast();
        while (!words.isEmpty() && isConnector(words.first()))
            words.removeFirst();
        const QString next = trimmedOf(words.join(u' '), trimSet());
        if (next == text)
            break;
        text = next;
    }
    if (letters(text) < 3)
        return std::nullopt;
    return Graphemes::first(text, 80);
}

std::optional<QString> titleAbove(const QStringList& lines, int before,
                                  const DateRecognizer& recognizer)
{
    for (int i = std::min<int>(lines.size(), before) - 1; i >= 0; --i) {
        const QString line = trimmedBlanks(lines[i]);
        if (!recognizer.find(line).empty() || letters(line) <= 2 || location({line}))
            continue;
        return Graphemes::first(line, 80);
    }
    return std::nullopt;
}

bool ambiguous(const QString& text)
{
    const QRegularExpressionMatch m = numericDate().match(text);
    if (!m.hasMatch())
        return false;
    static const QRegularExpression separators(QStringLiteral("[/.\\-]"));
    const QStringList pieces = m.captured(0).split(separators, Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return false;
    const int first = pieces[0].toInt();
    const int second = pieces[1].toInt();
    return first < 13 && second < 13 && first != second;
}

QList<EventDraft> drafts(const QStringList& lines, const QTimeZone& zone,
                         const DateRecognizer& recognizer)
{
    const QString text = lines.join(u'\n');
    const QString place = location(lines).value_or(QString());
    QList<EventDraft> made;
    for (const FoundDate& found : recognizer.find(text)) {
        if (!found.date.isValid())
            continue;
        const QString matched = text.mid(found.start, found.length);
        if (bareTime().match(matched).hasMatch() && !made.isEmpty() && made.last().allDay) {
            // a time under its day joins that day
            const QTime clock = found.date.toTimeZone(zone).time();
            const QDateTime joined(made.last().start.toTimeZone(zone).date(),
                                   QTime(clock.hour(), clock.minute()), zone);
            if (!joined.isValid())
                continue;
            made.last().start = joined;
            made.last().allDay = false;
            continue;
        }
        const bool timed = hasTime().match(matched).hasMatch();
        const QDateTime start =
            timed ? found.date : found.date.toTimeZone(zone).date().startOfDay(zone);
        if (std::any_of(made.begin(), made.end(),
                        [&](const EventDraft& d) { return d.start == start; }))
            continue;
        const int index = int(QStringView(text).left(found.start).count(u'\n'));
        const QString line = index < lines.size() ? lines[index] : QString();
        std::optional<QString> title = titleFrom(line, matched);
        if (!title || !recognizer.find(*title).empty())
            title = titleAbove(lines, index, recognizer);
        EventDraft draft;
        draft.id = QUuid::createUuid();
        draft.title = title.value_or(QStringLiteral("Event"));
        draft.start = start;
        draft.allDay = !timed;
        draft.minutes = found.seconds > 0 ? std::max<int>(15, int(found.seconds / 60)) : 60;
        draft.location = place;
        draft.checkDate = ambiguous(matched);
        made.append(draft);
    }
    // the place belongs to one event: the first timed one, else the first
    const auto keeper =
        std::find_if(made.begin(), made.end(), [](const EventDraft& d) { return !d.allDay; });
    const qsizetype keep = keeper != made.end() ? keeper - made.begin() : 0;
    for (qsizetype i = 0; i < made.size(); ++i)
        if (i != keep)
            made[i].location.clear();
    return made;
}

} // namespace EventRules
