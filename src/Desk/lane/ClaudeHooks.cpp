#include "Desk/lane/ClaudeHooks.h"

#include "base/Json.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace ClaudeHooks {

const char command[] =
    R"sh(d="${XDG_CACHE_HOME:-$HOME/.cache}/com.pendrel.tamrish/claude"; mkdir -p "$d" && )sh"
    R"sh(t="$d/.$$" && { printf '{"term":"%s","at":%s,"event":' "${TERM_PROGRAM:-}" )sh"
    R"sh("$(date +%s)"; cat; printf '}'; } > "$t" && mv "$t" "$d/$(date +%s)-$$.json"; exit 0)sh";

bool claudeCodeHere()
{
    static const bool here = [] {
        const QFileInfo item(QDir::home().filePath(QStringLiteral(".claude")));
        return item.exists() || item.isSymLink();
    }();
    return here;
}

const QStringList& events()
{
    static const QStringList names{
        QStringLiteral("SessionStart"), QStringLiteral("UserPromptSubmit"),
        QStringLiteral("Notification"), QStringLiteral("PostToolUse"),
        QStringLiteral("Stop"),         QStringLiteral("SessionEnd"),
    };
    return names;
}

QString block()
{
    // nlohmann's plain json keeps object keys sorted and never escapes "/"
    try {
        nlohmann::json hooks = nlohmann::json::object();
        for (const QString& event : events()) {
            nlohmann::json matcher = {
                {"hooks", nlohmann::json::array({{{"type", "command"}, {"command", command}}})}};
            if (event == QLatin1String("PostToolUse"))
                matcher["matcher"] = "*";
            hooks[event.toStdString()] = nlohmann::json::array({matcher});
        }
        const nlohmann::json root = {{"hooks", hooks}};
        return QString::fromStdString(root.dump(2));
    } catch (const nlohmann::json::exception&) {
        return QString();
    }
}

QString settingsFile()
{
    return QDir::home().filePath(QStringLiteral(".claude/settings.json"));
}

bool installed()
{
    // a pipe or a device there would hold the window up: the reader refuses them
    const SafeFile::Read file = SafeFile::read(settingsFile());
    if (file.kind != SafeFile::Read::Kind::read)
        return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(file.bytes);
    if (utf8.hasError())
        return false;
    return text.contains(QLatin1String(dropTail));
}

std::optional<QString> bundle(const std::optional<QString>& term)
{
    if (!term)
        return std::nullopt;
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("Apple_Terminal"), QStringLiteral("com.apple.Terminal")},
        {QStringLiteral("iTerm.app"), QStringLiteral("com.googlecode.iterm2")},
        {QStringLiteral("vscode"), QStringLiteral("com.microsoft.VSCode")},
        {QStringLiteral("ghostty"), QStringLiteral("com.mitchellh.ghostty")},
        {QStringLiteral("WarpTerminal"), QStringLiteral("dev.warp.Warp-Stable")},
        {QStringLiteral("WezTerm"), QStringLiteral("com.github.wez.wezterm")},
    };
    for (const auto& [program, id] : table)
        if (program == *term)
            return id;
    return std::nullopt;
}

} // namespace ClaudeHooks
