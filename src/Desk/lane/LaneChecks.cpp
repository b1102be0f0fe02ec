#include "Desk/lane/LaneChecks.h"

#include "Desk/lane/ClaudeHooks.h"
#include "Desk/lane/HookFile.h"
#include "Desk/lane/LaneRules.h"
#include "Desk/lane/MissionRules.h"
#include "base/Json.h"

#include <QSet>
#include <QStringList>

namespace LaneChecks {

namespace {

bool blockCarriesTheCommand()
{
    const nlohmann::json block =
        nlohmann::json::parse(ClaudeHooks::block().toStdString(), nullptr, false);
    if (!block.is_object() || !block.contains("hooks") || !block["hooks"].is_object())
        return false;
    const nlohmann::json& hooks = block["hooks"];
    QStringList keys;
    for (const auto& [key, value] : hooks.items())
        keys << QString::fromStdString(key);
    QStringList want = ClaudeHooks::events();
    keys.sort();
    want.sort();
    if (keys != want)
        return false;
    const nlohmann::json& notification = hooks["Notification"];
    if (!notification.is_array() || notification.empty() || !notification[0].is_object())
        return false;
    const nlohmann::json& matcher = notification[0];
    if (!matcher.contains("hooks") || !matcher["hooks"].is_array() || matcher["hooks"].empty())
        return false;
    const nlohmann::json& hook = matcher["hooks"][0];
    return hook.is_object() && hook.contains("command") && hook["command"].is_string() &&
           hook["command"].get<std::string>() == ClaudeHooks::command;
}

HookFile hook(const QString& event, const QDateTime& at, const std::optional<QString>& term,
              const std::optional<QString>& msg)
{
    return HookFile{.term = term,
                    .at = double(at.toSecsSinceEpoch()),
                    .event = {.session_id = QStringLiteral("s1"),
                              .cwd = QStringLiteral("/Users/x/Desktop/orchard-desktop"),
                              .hook_event_name = event,
                              .message = msg,
                              .tool_name = QStringLiteral("Bash")}};
}

template <typename S> bool is(const LaneRules::Sessions& sessions)
{
    const auto it = sessions.find(QStringLiteral("s1"));
    return it != sessions.end() && std::holds_alternative<S>(it->state);
}

LaneMissionsDTO::Recent mission(const char* id, const char* status)
{
    return {QString::fromLatin1(id), QStringLiteral("Read the contract of Tarek Pseudo"),
            QString::fromLatin1(status), std::nullopt};
}

} // namespace

void run(const QDateTime& now, const SelfTest::Reporter& report)
{
    report(QStringLiteral(
               "ai lane: the settings block is valid JSON and carries the hook command unchanged"),
           blockCarriesTheCommand(), QString());

    const QString iterm = QStringLiteral("iTerm.app");
    const QString mine = QStringLiteral("com.googlecode.iterm2");
    LaneRules::Sessions sessions;

    const LaneRules::Applied prompt = LaneRules::apply(
        hook(QStringLiteral("UserPromptSubmit"), now, iterm, std::nullopt), sessions, now, {});
    sessions = prompt.sessions;
    report(QStringLiteral("ai lane: a prompt → working, named by its folder"),
           !prompt.pill && is<LaneSession::Working>(sessions) &&
               sessions.value(QStringLiteral("s1")).folder == QStringLiteral("orchard-desktop"),
           QString());

    const QString ask = QStringLiteral("Claude needs your permission to use Bash");
    const LaneRules::Applied notified =
        LaneRules::apply(hook(QStringLiteral("Notification"), now, iterm, ask), sessions, now,
                         QStringLiteral("com.apple.Safari"));
    sessions = notified.sessions;
    const LaneSession asked = sessions.value(QStringLiteral("s1"));
    const auto* waiting = std::get_if<LaneSession::NeedsYou>(&asked.state);
    report(
        QStringLiteral("ai lane: a permission ask while he is elsewhere → a pill with Claude's own "
                       "words"),
        notified.pill && notified.pill->line == ask && waiting && waiting->message == ask,
        QString());

    const LaneRules::Applied looking = LaneRules::apply(
        hook(QStringLiteral("Stop"), now, iterm, std::nullopt), sessions, now, mine);
    sessions = looking.sessions;
    report(QStringLiteral("ai lane: finished while he looks at that terminal → no pill, no mark"),
           !looking.pill && is<LaneSession::Idle>(sessions), QString());

    const LaneRules::Applied late = LaneRules::apply(
        hook(QStringLiteral("Stop"), now.addSecs(-600), iterm, std::nullopt), sessions, now, {});
    sessions = late.sessions;
    report(QStringLiteral(
               "ai lane: an event written while Ombry was closed sets the state, drops no pill"),
           !late.pill && is<LaneSession::Done>(sessions), QString());

    report(QStringLiteral("ai lane: bringing the terminal forward clears the mark"),
           is<LaneSession::Idle>(LaneRules::seen(sessions, mine)), QString());

    const LaneRules::Applied ended = LaneRules::apply(
        hook(QStringLiteral("SessionEnd"), now, iterm, std::nullopt), sessions, now, {});
    report(QStringLiteral("ai lane: a session that ends leaves the list"), ended.sessions.isEmpty(),
           QString());

    const std::optional<HookFile> fixture = HookFile::decode(
        R"({"term":"", "at":1791450000, "event":{"session_id":"s2", "cwd":"/tmp/x", )"
        R"("hook_event_name":"Stop", "transcript_path":"/t.jsonl"}})");
    report(QStringLiteral(
               "ai lane: the hook's file decodes (unknown fields ignored, empty terminal allowed)"),
           fixture && fixture->event.hook_event_name == QStringLiteral("Stop"), QString());

    const LaneMissionsDTO::Recent m1 = mission("m1", "terminee");
    const LaneMissionsDTO::Recent m2 = mission("m2", "terminee");
    const LaneMissionsDTO::Recent m3 = mission("m3", "en_cours");
    const auto first = MissionRules::arrivals(std::nullopt, {m1});
    QStringList second;
    for (const LaneMissionsDTO::Recent& m :
         MissionRules::arrivals(QSet<QString>{QStringLiteral("m1")}, {m2, m1, m3}))
        second << m.id;
    report(QStringLiteral(
               "ai lane: TOVO missions — the first read is silent, then each one that ends drops "
               "once"),
           first.empty() && second == QStringList{QStringLiteral("m2")}, QString());

    report(QStringLiteral("ai lane: a mission's title can name a buyer — under the veil it is "
                          "\"Mission\""),
           MissionRules::title(m1, true) == QStringLiteral("Mission") &&
               MissionRules::status(QStringLiteral("echouee")) == QStringLiteral("failed"),
           QString());
}

} // namespace LaneChecks
