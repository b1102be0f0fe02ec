#include "Tovo/ask/AskRules.h"

#include "base/Graphemes.h"
#include "base/Json.h"

namespace AskRules {

History trimmed(const History& history)
{
    if (history.size() <= maxTurns)
        return history;
    return history.mid(history.size() - maxTurns);
}

QString language(const QStringList& preferred)
{
    for (const QString& id : preferred) {
        const QString prefix = id.left(2).toLower();
        if (prefix == QLatin1String("fr") || prefix == QLatin1String("en") ||
            prefix == QLatin1String("ar"))
            return prefix;
    }
    return QStringLiteral("en");
}

QString graphemes(const QString& text, int count)
{
    return Graphemes::first(text, count);
}

int length(const QString& text)
{
    return Graphemes::count(text);
}

Json body(const Question& q)
{
    Json history = Json::array();
    for (const Turn& turn : trimmed(q.history))
        history.push_back(
            {{"role", turn.role.toStdString()}, {"content", turn.content.toStdString()}});
    Json out = {{"question", q.question.toStdString()},
                {"historique", std::move(history)},
                {"langue", q.language.toStdString()}};
    if (q.mode == Mode::capture)
        out["kind"] = "capture";
    if (q.voice)
        out["voix"] = true;
    if (q.context && !q.context->isEmpty())
        out["contexte"] = graphemes(*q.context, maxContext).toStdString();
    return out;
}

} // namespace AskRules
