#include "Desk/lane/LaneRules.h"

#include "Desk/lane/ClaudeHooks.h"

#include <cmath>

namespace LaneRules {

namespace {

// A date from Unix seconds, kept inside what a date can hold.
QDateTime eventTime(const std::optional<double>& at, const QDateTime& now)
{
    if (!at || !std::isfinite(*at))
        return now;
    const double limit = 1e12; // some thirty thousand years either way
    const double seconds = std::clamp(*at, -limit, limit);
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000)), Qt::UTC);
}

// The last component of the folder, as a file path reads it.
QString nameOf(const std::optional<QString>& cwd)
{
    if (!cwd || cwd->isEmpty())
        return QStringLiteral("Claude Code");
    QString path = *cwd;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString last = slash < 0 || path.size() == 1 ? path : path.mid(slash + 1);
    const QString name = shown(last);
    return name.isEmpty() ? QStringLiteral("Claude Code") : name;
}

QString trimmed(const std::optional<QString>& message)
{
    return message ? shown(message->trimmed()).trimmed() : QString();
}

} // namespace

QString shown(const QString& text)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), shownLength));
    for (const QChar c : text) {
        if (out.size() >= shownLength)
            break;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            out.append(QLatin1Char(' '));
        else if (c.category() != QChar::Other_Control)
            out.append(c);
    }
    // never half of a surrogate pair at the cut
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

Applied apply(const HookFile& file, const Sessions& sessions, const QDateTime& now,
              const std::optional<QString>& front)
{
    const HookFile::Event& e = file.event;
    const QDateTime at = eventTime(file.at, now);
    const QString name = nameOf(e.cwd);

    Sessions out = sessions;
    LaneSession s = out.value(e.session_id, LaneSession{.id = e.session_id,
                                                        .folder = name,
                                                        .state = LaneSession::Idle{},
                                                        .term = file.term,
                                                        .since = at,
                                                        .lastTool = std::nullopt,
                                                        .last = at});
    s.folder = name;
    if (at > s.last)
        s.last = at;
    if (file.term && !file.term->isEmpty())
        s.term = file.term;

    const std::optional<QString> app = ClaudeHooks::bundle(s.term);
    const bool frontmost = app && front && *app == *front;
    const double age = double(at.msecsTo(now)) / 1000.0;
    const bool fresh = age <= freshSeconds && !frontmost;

    std::optional<LanePill> pill;
    const QString& event = e.hook_event_name;
    if (event == QLatin1String("SessionStart")) {
        s.state = LaneSession::Idle{};
        s.since = at;
    } else if (event == QLatin1String("UserPromptSubmit")) {
        s.state = LaneSession::Working{};
        s.since = at;
        s.lastTool.reset();
    } else if (event == QLatin1String("PostToolUse")) {
        s.state = LaneSession::Working{};
        s.lastTool = e.tool_name ? std::optional(shown(*e.tool_name)) : std::nullopt;
    } else if (event == QLatin1String("Notification")) {
        const QString message = trimmed(e.message);
        s.state =
            LaneSession::NeedsYou{message.isEmpty() ? QStringLiteral("Claude needs you") : message};
        s.since = at;
        if (fresh)
            pill = LanePill{.title = QStringLiteral("Claude needs you · ") + name,
                            .line = message.isEmpty() ? QStringLiteral("Waiting in the terminal")
                                                      : message,
                            .symbol = QStringLiteral("hand.raised.fill"),
                            .term = s.term,
                            .link = std::nullopt};
    } else if (event == QLatin1String("Stop")) {
        s.state = frontmost ? LaneSession::State(LaneSession::Idle{})
                            : LaneSession::State(LaneSession::Done{});
        s.since = at;
        if (fresh)
            pill = LanePill{.title = QStringLiteral("Claude finished · ") + name,
                            .line = QStringLiteral("Ready in the terminal"),
                            .symbol = QStringLiteral("checkmark.circle.fill"),
                            .term = s.term,
                            .link = std::nullopt};
    } else if (event == QLatin1String("SessionEnd")) {
        out.remove(e.session_id);
        return {out, std::nullopt};
    }
    out.insert(s.id, s);
    return {out, pill};
}

Sessions seen(const Sessions& sessions, const std::optional<QString>& bundle)
{
    if (!bundle)
        return sessions;
    Sessions out = sessions;
    for (LaneSession& s : out) {
        if (!std::holds_alternative<LaneSession::Done>(s.state))
            continue;
        const std::optional<QString> app = ClaudeHooks::bundle(s.term);
        if (app && *app == *bundle)
            s.state = LaneSession::Idle{};
    }
    return out;
}

QString text(const LaneSession& session)
{
    if (const auto* waiting = std::get_if<LaneSession::NeedsYou>(&session.state))
        return waiting->message;
    if (std::holds_alternative<LaneSession::Working>(session.state))
        return session.lastTool ? QStringLiteral("working · ") + *session.lastTool
                                : QStringLiteral("working");
    if (std::holds_alternative<LaneSession::Done>(session.state))
        return QStringLiteral("finished");
    return QStringLiteral("idle");
}

Sessions prune(const Sessions& sessions, const QDateTime& now)
{
    Sessions out;
    for (auto it = sessions.begin(); it != sessions.end(); ++it)
        if (double(it->last.msecsTo(now)) / 1000.0 < silentSeconds)
            out.insert(it.key(), *it);
    return out;
}

} // namespace LaneRules
