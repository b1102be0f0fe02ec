#include "platform/DesktopEntry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace DesktopEntry {

QString name(const QString& id)
{
    if (id.isEmpty() || id.contains(u'/'))
        return {};
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                                id + QStringLiteral(".desktop"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Name=")))
            return line.mid(5).trimmed();
    }
    return {};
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
