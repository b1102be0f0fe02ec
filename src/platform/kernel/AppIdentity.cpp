#include "platform/kernel/AppIdentity.h"

#include "platform/files/DesktopEntry.h"

#include <QFile>
#include <QHash>

#include <unistd.h>

#include <initializer_list>

namespace AppIdentity {

namespace {

struct Row
{
    const char* identifier;
    std::initializer_list<const char*> keys; // executables, desktop ids, Flatpak ids
};

// The applications of the capture, call and veil tables, and the password
// managers of the clipboard's, that run on Linux. The others (the system's
// own services, Safari, FaceTime, Arc and the programs that exist only for
// the other system) have no Linux process.
// clang-format off
const Row kRows[] = {
    {"us.zoom.xos",                {"zoom", "ZoomLauncher", "Zoom", "us.zoom.Zoom"}},
    {"com.microsoft.teams",        {"teams", "teams-for-linux",
                                    "com.github.IsmaelMartinez.teams_for_linux"}},
    {"com.google.Chrome",          {"chrome", "google-chrome", "google-chrome-stable",
                                    "com.google.Chrome"}},
    {"com.tinyspeck.slackmacgap",  {"slack", "com.slack.Slack"}},
    {"com.hnc.Discord",            {"Discord", "discord", "com.discordapp.Discord"}},
    {"org.mozilla.firefox",        {"firefox", "firefox-esr", "firefox-bin", "org.mozilla.firefox"}},
    {"com.microsoft.edgemac",      {"msedge", "microsoft-edge", "microsoft-edge-stable",
                                    "com.microsoft.Edge"}},
    {"com.cisco.webexmeetingsapp", {"CiscoCollabHost", "webex", "Webex"}},
    {"com.obsproject.obs-studio",  {"obs", "com.obsproject.Studio"}},
    {"ru.keepcoder.Telegram",      {"telegram-desktop", "Telegram", "org.telegram.desktop"}},
    {"com.skype.skype",            {"skypeforlinux", "com.skype.Client"}},
    {"com.brave.Browser",          {"brave", "brave-browser", "brave-browser-stable",
                                    "com.brave.Browser"}},
    {"org.keepassxc.keepassxc",    {"keepassxc", "org.keepassxc.KeePassXC"}},
    {"com.bitwarden.desktop",      {"bitwarden", "com.bitwarden.desktop"}},
    {"com.1password.1password",    {"1password"}},
};
// clang-format on

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const Row& row : kRows)
            for (const char* key : row.keys)
                m.insert(QString::fromLatin1(key), QString::fromLatin1(row.identifier));
        return m;
    }();
    return map;
}

// systemd's unit-name escapes: "\x2d" is "-".
QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 3 < s.size() && s[i + 1] == u'x') {
            bool ok = false;
            const int code = s.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(QChar(code));
                i += 3;
                continue;
            }
        }
        out.append(s[i]);
    }
    return out;
}

// "app[-<launcher>]-<id>-<random>.scope" or "app[-<launcher>]-<id>[@<random>].service";
// the id's own dashes are escaped, so a bare one ends the launcher.
QString appIdOfUnit(const QString& unit)
{
    if (!unit.startsWith(QLatin1String("app-")))
        return {};
    QString rest = unit.mid(4);
    if (rest.endsWith(QLatin1String(".scope"))) {
        rest.chop(6);
        const qsizetype dash = rest.lastIndexOf(u'-');
        if (dash <= 0)
            return {};
        rest.truncate(dash);
    } else if (rest.endsWith(QLatin1String(".service"))) {
        rest.chop(8);
        const qsizetype at = rest.indexOf(u'@');
        if (at >= 0)
            rest.truncate(at);
    } else {
        return {};
    }
    const qsizetype dash = rest.indexOf(u'-');
    if (dash >= 0)
        rest = rest.mid(dash + 1);
    return unescape(rest);
}

QString linkTarget(const QString& path)
{
    char target[4096];
    const ssize_t n = readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
}

} // namespace

QString appIdFromCgroup(const QString& cgroup)
{
    // cgroup v2 has one line "0::/path"; v1 has one per hierarchy, alike in the leaf
    for (const QString& line : cgroup.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u':', line.indexOf(u':') + 1);
        const QString path = colon >= 0 ? line.mid(colon + 1) : line;
        const QString leaf = path.section(u'/', -1);
        const QString id = appIdOfUnit(leaf);
        if (!id.isEmpty())
            return id;
    }
    return {};
}

Keys ofProcess(qint32 pid, const QString& procRoot)
{
    Keys keys;
    if (pid <= 0)
        return keys;
    const QString dir = procRoot + u'/' + QString::number(pid);
    QFile cgroup(dir + QStringLiteral("/cgroup"));
    if (cgroup.open(QIODevice::ReadOnly))
        keys.app = appIdFromCgroup(QString::fromUtf8(cgroup.read(64 * 1024)));
    QString exe = linkTarget(dir + QStringLiteral("/exe"));
    if (exe.endsWith(QLatin1String(" (deleted)"))) // replaced on disk since it started
        exe.chop(10);
    if (!exe.isEmpty()) {
        keys.exe = exe.section(u'/', -1);
    } else {
        QFile comm(dir + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            keys.exe = QString::fromUtf8(comm.readAll()).trimmed();
    }
    return keys;
}

std::optional<QString> mapped(const QString& key)
{
    const auto it = table().constFind(key);
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}

QString identifier(const Keys& keys)
{
    const QString ordered[] = {keys.app, keys.exe, keys.streamId};
    for (const QString& key : ordered)
        if (!key.isEmpty())
            if (const auto id = mapped(key))
                return *id;
    for (const QString& key : ordered)
        if (!key.isEmpty())
            return key;
    return {};
}

QString displayName(const Keys& keys)
{
    if (const QString name = DesktopEntry::name(keys.app); !name.isEmpty())
        return name;
    return keys.exe;
}

} // namespace AppIdentity
