#include "platform/files/DesktopEntry.h"

#include "base/Identity.h"
#include "base/Log.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace DesktopEntry {

namespace {

// The keys of the [Desktop Entry] group of a file, raw (string escapes kept).
std::optional<QMap<QString, QString>> entryGroup(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QMap<QString, QString> keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inEntry && eq > 0 && !keys.contains(line.left(eq).trimmed()))
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

// The string type's escapes: \s \n \t \r \\.
std::optional<QString> unescapeString(const QString& raw)
{
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= raw.size())
            return std::nullopt;
        switch (raw.at(i).unicode()) {
        case 's':
            out += u' ';
            break;
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '\\':
            out += u'\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

bool hasControl(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

bool isTrue(const QString& value)
{
    return value == QLatin1String("true");
}

QString entryFile()
{
    return QString::fromLatin1(Identity::bundleId) + QStringLiteral(".desktop");
}

// The entry's keys when it is an application the menu shows.
std::optional<QMap<QString, QString>> shownApplication(const QString& path)
{
    std::optional<QMap<QString, QString>> keys = entryGroup(path);
    if (!keys || keys->value(QStringLiteral("Type")) != QLatin1String("Application") ||
        isTrue(keys->value(QStringLiteral("Hidden"))) ||
        isTrue(keys->value(QStringLiteral("NoDisplay"))))
        return std::nullopt;
    return keys;
}

// The default application of audio files the desktop names, when installed.
QString defaultAudioPlayer()
{
    QStringList lists;
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << dir + QStringLiteral("/mimeapps.list");
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        lists << dir + QStringLiteral("/mimeapps.list") << dir + QStringLiteral("/defaults.list");
    for (const QString& list : lists) {
        QFile file(list);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool inDefaults = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(u'[')) {
                inDefaults = line == QLatin1String("[Default Applications]");
                continue;
            }
            if (!inDefaults || !line.startsWith(QLatin1String("audio/")))
                continue;
            for (const QString& entry : line.section(u'=', 1).split(u';', Qt::SkipEmptyParts)) {
                const QString path =
                    QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry.trimmed());
                if (!path.isEmpty() && shownApplication(path))
                    return QFileInfo(path).completeBaseName();
            }
        }
    }
    return {};
}

} // namespace

QString name(const QString& id)
{
    if (id.isEmpty() || id.contains(u'/'))
        return {};
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                                id + QStringLiteral(".desktop"));
    if (path.isEmpty())
        return {};
    const std::optional<QMap<QString, QString>> keys = entryGroup(path);
    return keys ? keys->value(QStringLiteral("Name")) : QString();
}

QString musicPlayer()
{
    if (const QString chosen = defaultAudioPlayer(); !chosen.isEmpty())
        return chosen;
    QStringList players;
    QSet<QString> seen; // the first folder's entry of an id hides the later ones
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QStringList files = QDir(dir).entryList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QString& file : files) {
            const QString id = QFileInfo(file).completeBaseName();
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const std::optional<QMap<QString, QString>> keys = shownApplication(dir + u'/' + file);
            const QStringList categories =
                keys ? keys->value(QStringLiteral("Categories")).split(u';', Qt::SkipEmptyParts)
                     : QStringList();
            if (categories.contains(QLatin1String("Audio")) &&
                categories.contains(QLatin1String("Player")))
                players << id;
        }
    }
    players.sort();
    return players.value(0);
}

std::optional<QString> execValue(const QString& program)
{
    if (program.isEmpty() || hasControl(program))
        return std::nullopt;
    // first the quoting of the Exec key, then the string escapes, then the
    // field codes
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    QString value;
    for (const QChar c : quoted) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'%')
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value;
}

std::optional<QString> execProgram(const QString& value)
{
    const std::optional<QString> text = unescapeString(value);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    const QString s = text->trimmed();
    QString word;
    if (s.startsWith(u'"')) {
        qsizetype i = 1;
        for (; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c == u'"')
                break;
            if (c == u'\\') {
                if (++i >= s.size())
                    return std::nullopt;
                word += s.at(i);
                continue;
            }
            word += c;
        }
        if (i >= s.size())
            return std::nullopt; // no closing quote
    } else {
        word = s.section(u' ', 0, 0);
    }
    // a literal percent is doubled; a lone one is a field code, not part of a path
    QString program;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word.at(i) == u'%') {
            if (i + 1 < word.size() && word.at(i + 1) == u'%') {
                program += u'%';
                ++i;
                continue;
            }
            return std::nullopt;
        }
        program += word.at(i);
    }
    return program.isEmpty() ? std::nullopt : std::optional(program);
}

QString autostartPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + entryFile();
}

bool write(const QString& path, const Application& app)
{
    const std::optional<QString> exec = execValue(app.program);
    if (!exec) {
        Log::line("[settings]", QStringLiteral("no desktop entry: the program's path holds a "
                                               "character an entry cannot carry"));
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + app.name + u'\n';
    if (!app.comment.isEmpty())
        text += QStringLiteral("Comment=") + app.comment + u'\n';
    text += QStringLiteral("Icon=") + app.icon + QStringLiteral("\nExec=") + *exec +
            QStringLiteral("\nTerminal=false\n");
    if (!app.categories.isEmpty())
        text += QStringLiteral("Categories=") + app.categories + u'\n';
    return !SafeFile::write(path, text.toUtf8());
}

bool registerAutostart(const QString& program)
{
    return write(autostartPath(), {.name = QStringLiteral("Ombry"),
                                   .icon = QString::fromLatin1(Identity::bundleId),
                                   .program = program});
}

bool unregisterAutostart()
{
    const QString path = autostartPath();
    return !QFile::exists(path) || QFile::remove(path);
}

bool autostartEnabled(const QString& program)
{
    const std::optional<QMap<QString, QString>> keys = entryGroup(autostartPath());
    if (!keys)
        return false;
    if (isTrue(keys->value(QStringLiteral("Hidden"))) ||
        keys->value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return false;
    const std::optional<QString> exec = execProgram(keys->value(QStringLiteral("Exec")));
    return exec && *exec == program;
}

bool handlesScheme(const QString& scheme)
{
    constexpr int kLookupLimit = 1500; // ms for the desktop's answer
    if (scheme.isEmpty())
        return false;
    QProcess lookup;
    lookup.setProcessChannelMode(QProcess::SeparateChannels);
    lookup.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                              QStringLiteral("x-scheme-handler/") + scheme});
    if (!lookup.waitForStarted(kLookupLimit))
        return false;
    if (!lookup.waitForFinished(kLookupLimit)) {
        lookup.kill();
        lookup.waitForFinished(kLookupLimit);
        return false;
    }
    if (lookup.exitStatus() != QProcess::NormalExit || lookup.exitCode() != 0)
        return false;
    return !QString::fromUtf8(lookup.readAllStandardOutput()).trimmed().isEmpty();
}

} // namespace DesktopEntry
