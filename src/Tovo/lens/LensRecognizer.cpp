#include "Tovo/lens/LensRecognizer.h"

#include "base/Graphemes.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

QString LensQuery::toRaw(Kind kind)
{
    switch (kind) {
    case Kind::dov:
        return QStringLiteral("dov");
    case Kind::phone:
        return QStringLiteral("phone");
    case Kind::receipt:
        return QStringLiteral("receipt");
    case Kind::name:
        return QStringLiteral("name");
    }
    return {};
}

std::optional<LensQuery::Kind> LensQuery::fromRaw(const QString& raw)
{
    for (const Kind kind : {Kind::dov, Kind::phone, Kind::receipt, Kind::name}) {
        if (toRaw(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

namespace {

constexpr int kGraphemeLimit = 300;
constexpr int kNameLimit = 60;

// \s, \d and \w over the whole of Unicode, as the patterns are meant.
QRegularExpression pattern(const char* text)
{
    return QRegularExpression(QString::fromUtf8(text),
                              QRegularExpression::UseUnicodePropertiesOption);
}

const QRegularExpression& blanks()
{
    static const QRegularExpression re = pattern("\\s+");
    return re;
}

const QRegularExpression& receiptPattern()
{
    static const QRegularExpression re =
        pattern("(?<![A-Za-z0-9-])[A-Za-z0-9]{1,3}-\\d{4}-\\d{3}(?![0-9-])");
    return re;
}

const QRegularExpression& dovPattern()
{
    static const QRegularExpression re =
        pattern("(?<![A-Za-z0-9])[Ff]\\d{2}-[A-Za-z]\\d(?![A-Za-z0-9])");
    return re;
}

const QRegularExpression& phonePattern()
{
    static const QRegularExpression re = pattern("(?<![\\w])\\+?\\d[\\d \\-]{4,18}\\d(?![\\w])");
    return re;
}

const QRegularExpression& isoDate()
{
    static const QRegularExpression re = pattern("^\\d{4}-\\d{1,2}-\\d{1,2}$");
    return re;
}

const QRegularExpression& bareReference()
{
    static const QRegularExpression re = pattern("^\\d{3,4}$");
    return re;
}

qsizetype graphemeCount(const QString& text)
{
    return Graphemes::count(text);
}

QString firstGraphemes(const QString& text, int limit)
{
    return Graphemes::first(text, limit);
}

std::optional<QString> firstMatch(const QRegularExpression& re, const QString& text)
{
    const QRegularExpressionMatch match = re.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

std::optional<LensQuery> phone(const QString& text)
{
    const std::optional<QString> candidate = firstMatch(phonePattern(), text);
    if (!candidate || isoDate().match(*candidate).hasMatch())
        return std::nullopt;
    QString digits;
    for (const char32_t c : candidate->toUcs4()) {
        if (QChar::isDigit(c))
            digits.append(QString::fromUcs4(&c, 1));
    }
    const bool plus = candidate->startsWith(QLatin1Char('+'));
    const bool local = candidate->startsWith(QLatin1Char('0'));
    if (digits.size() > 5 && (plus || local || digits.size() > 7))
        return LensQuery{LensQuery::Kind::phone, plus ? QLatin1Char('+') + digits : digits};
    return std::nullopt;
}

bool nameCharacter(char32_t c, bool afterLetter)
{
    if (QChar::isLetter(c))
        return true;
    // a combining mark belongs to the letter it follows (Arabic vowel signs)
    if (afterLetter && QChar::isMark(c))
        return true;
    return c == U' ' || c == U'-' || c == U'\'' || c == U'\u2019' || c == U'.';
}

std::optional<LensQuery> name(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.size() > 4 || graphemeCount(text) > kNameLimit)
        return std::nullopt;
    int letters = 0;
    bool afterLetter = false;
    for (const char32_t c : text.toUcs4()) {
        if (!nameCharacter(c, afterLetter))
            return std::nullopt;
        const bool letter = QChar::isLetter(c);
        letters += letter ? 1 : 0;
        afterLetter = letter || (afterLetter && QChar::isMark(c));
    }
    if (letters > 1)
        return LensQuery{LensQuery::Kind::name, text};
    return std::nullopt;
}

} // namespace

namespace LensRecognizer {

QString normalized(const QString& text)
{
    QString cut = firstGraphemes(text, kGraphemeLimit);
    cut.replace(blanks(), QStringLiteral(" "));
    return cut.trimmed();
}

std::optional<LensQuery> recognize(const QString& text)
{
    const QString t = normalized(text);
    if (t.isEmpty())
        return std::nullopt;
    if (const auto receipt = firstMatch(receiptPattern(), t))
        return LensQuery{LensQuery::Kind::receipt, receipt->toUpper()};
    if (const auto dov = firstMatch(dovPattern(), t))
        return LensQuery{LensQuery::Kind::dov, dov->toUpper()};
    if (const auto number = phone(t))
        return number;
    if (bareReference().match(t).hasMatch())
        return LensQuery{LensQuery::Kind::dov, t};
    return name(t);
}

} // namespace LensRecognizer
