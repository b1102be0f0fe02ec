#pragma once

#include "update/InstallRules.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

// Copies the running copy into the user's own install root through a hidden
// staging copy, adds it to the desktop (menu entry, icons, ~/.local/bin
// link, the login entry when that is on) and opens it from there.
class InstallCopy : public QObject
{
    Q_OBJECT
public:
    static InstallCopy& shared();
    explicit InstallCopy(QObject* parent = nullptr);

    bool working() const { return m_working; }
    const std::optional<QString>& problem() const { return m_problem; }

    // The About page's button: copy, then relaunch from the target.
    void install();
    InstallRules::Advice advice() const;
    // "Open it instead" could not start the relaunch.
    void setRelaunchProblem();

    // What a copy starts from, and where it goes.
    struct Source
    {
        QString root;        // the running install root; empty: a build folder
        QString executable;  // the running executable
        QString home;        // the user's home folder
        QStringList modules; // from a build folder: the modules beside the executable, by name
    };
    // The file operations of a copy, replaceable so that a test can make
    // one fail halfway; each gives false with `error` set on a failure.
    struct Ops
    {
        std::function<bool(const QString& from, const QString& to, QString* error)> copyFile;
        std::function<bool(const QString& path, const QByteArray& bytes, QString* error)> writeFile;
        std::function<void()> beforeSwap; // runs just before the swap; empty: nothing
    };
    static Ops systemOps();
    // Blocking, for a worker thread: none on success, else the sentence.
    static std::optional<QString> copy(const Source& source, const Ops& ops = systemOps());

    // The desktop's side of an installed copy, written by the in-app install
    // and by `make install` alike.
    struct Integration
    {
        QString executable; // the installed executable
        QString dataHome;   // holds applications/ and icons/hicolor/
        QString binDir;     // where the "ombry" link goes
        QString runningExe; // the executable running now; empty: no login entry rewrite
    };
    // False when a part could not be written; `written` gets the paths made.
    static bool integrate(const Integration& integration, QStringList* written = nullptr);
    // Writes the theme icons under `hicolor`; filled by the application,
    // which owns the icon.
    static std::function<bool(const QString& hicolor)>& iconWriter();

    // "CFBundleVersion" of the installed copy's bundle.json; none when the
    // file, the key or its integer is missing.
    static std::optional<qint64> installedBuild(const QString& home = QDir::homePath());
    // The running copy's path: its install root, else its executable.
    static QString runningPath();
    // The bundle.json of a root laid out from a build folder, listing each
    // of `hashes` (file name, hex SHA-256) as "sha256:<file name>".
    static QByteArray bundleJson(const std::map<QString, QByteArray>& hashes = {});

    // The relaunch; empty: the updater's.
    std::function<bool(const QString& executable)> relaunch;
    // What install() copies; empty: the running copy into the home folder.
    std::function<Source()> source;

signals:
    void workingChanged();
    void problemChanged();
    void changed();

private:
    void setWorking(bool working);
    void setProblem(const std::optional<QString>& problem);

    bool m_working = false;
    std::optional<QString> m_problem;
};
