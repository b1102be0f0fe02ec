#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <utility>

// The desktop's data and configuration folders moved to fresh ones of the
// test's own while it lives, so that no application installed on the machine
// shows; entries and defaults are written into them by hand.
class DesktopFolders
{
public:
    DesktopFolders()
    {
        for (auto& [name, value] : m_saved) {
            value = qgetenv(name);
            qputenv(name, (m_dir.path() + u'/' + QString::fromLatin1(name)).toUtf8());
        }
        QDir().mkpath(applications());
        QDir().mkpath(config());
    }
    ~DesktopFolders()
    {
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
    }
    DesktopFolders(const DesktopFolders&) = delete;
    DesktopFolders& operator=(const DesktopFolders&) = delete;

    QString applications() const
    {
        return m_dir.path() + QStringLiteral("/XDG_DATA_HOME/applications");
    }
    QString config() const { return m_dir.path() + QStringLiteral("/XDG_CONFIG_HOME"); }

    // An application entry `id`.desktop: Type, Name and Exec, then `more` lines.
    void install(const QString& id, const QString& exec, const QString& more = {}) const
    {
        QFile file(applications() + u'/' + id + QStringLiteral(".desktop"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(
            ("[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec + u'\n' + more)
                .toUtf8());
    }
    // The user's default application for a MIME type.
    void setDefault(const QString& mime, const QString& id) const
    {
        QFile file(config() + QStringLiteral("/mimeapps.list"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(("[Default Applications]\n" + mime + u'=' + id + QStringLiteral(".desktop;\n"))
                       .toUtf8());
    }

private:
    QTemporaryDir m_dir;
    std::array<std::pair<const char*, QByteArray>, 4> m_saved{{{"XDG_DATA_HOME", {}},
                                                               {"XDG_DATA_DIRS", {}},
                                                               {"XDG_CONFIG_HOME", {}},
                                                               {"XDG_CONFIG_DIRS", {}}}};
};
