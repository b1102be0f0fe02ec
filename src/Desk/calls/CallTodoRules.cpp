#include "Desk/calls/CallTodoRules.h"

#include "Desk/prompter/PrompterRules.h"
#include "base/TextFold.h"

#include <QRegularExpression>
#include <QSet>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>

namespace CallTodoRules {
namespace {

// Lower case and without accents; the blanks are part of each cue.
const std::array<const char16_t*, 49> cues{
    // English
    u"i'll ", u"i will ", u"i'm going to", u"we'll ", u"we will ", u"let me ", u"can you ",
    u"could you ", u"would you ", u"please ", u"don't forget", u"remember to", u"make sure",
    u" send", u"follow up", u"call you", u"call me", u"tomorrow", u"next week", u"by monday",
    u"by friday", u"deadline",
    // French
    u"je vais ", u"je t'envoie", u"je vous envoie", u"je te rappelle", u"je vous rappelle",
    u"on se rappelle", u"n'oublie pas", u"n'oubliez pas", u"peux-tu", u"pouvez-vous", u"tu peux ",
    u"vous pouvez ", u"il faut ", u" envoie", u" envoyer", u"demain", u"la semaine prochaine",
    u"avant vendredi", u" lundi", u" vendredi",
    // Lebanese Arabic
    u"بكرا", u"بكرة", u" رح ", u"ابعت", u"لازم", u"ما تنسى", u"اتصل"};

bool hasCue(const QString& probe)
{
    for (const char16_t* cue : cues) {
        if (probe.contains(QString::fromUtf16(cue)))
            return true;
    }
    return false;
}

} // namespace

QStringList sentences(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createSentenceInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it)
        return text.isEmpty() ? QStringList{} : QStringList{text};
    const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()),
                                    int32_t(text.size()));
    it->setText(source);
    QStringList out;
    for (int32_t start = it->first(), end = it->next(); end != icu::BreakIterator::DONE;
         start = end, end = it->next())
        out << text.mid(start, end - start);
    return out;
}

QStringList todos(const QList<CallLine>& lines)
{
    QSet<QString> keys;
    QStringList out;
    for (const CallLine& line : lines) {
        for (const QString& sentence : sentences(line.text)) {
            const QString probe =
                QLatin1Char(' ') + TextFold::fold(sentence).replace(u'’', u'\'') + QLatin1Char(' ');
            const qsizetype words = sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
            if (words < 3 || words > 40 || !hasCue(probe))
                continue;
            const QString key = PrompterRules::words(sentence).join(QLatin1Char(' '));
            if (keys.contains(key))
                continue;
            keys.insert(key);
            const QString who = line.who == QLatin1String("Me") ? QStringLiteral("You: ")
                                                                : QStringLiteral("Them: ");
            out << who + sentence.trimmed();
            if (out.size() == cap)
                return out;
        }
    }
    return out;
}

QStringList fromAnswer(const QString& answer, const QStringList& rules)
{
    static const QRegularExpression mark(QStringLiteral("^\\s*([-•*]|[0-9]+[.)])\\s*"));
    static const QRegularExpression breaks(QStringLiteral("[\\n\\r\\x{000B}\\x{000C}\\x{0085}"
                                                          "\\x{2028}\\x{2029}]"));
    QStringList out;
    for (QString line : answer.split(breaks, Qt::SkipEmptyParts)) {
        line = TextFold::trimBlanks(line.remove(mark));
        if (line.isEmpty() || line.toUpper() == QLatin1String("NONE"))
            continue;
        out << line;
        if (out.size() == cap)
            break;
    }
    if (!out.isEmpty())
        return out;
    return answer.toUpper().contains(QLatin1String("NONE")) ? QStringList{} : rules;
}

} // namespace CallTodoRules
