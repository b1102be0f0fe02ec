#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QuietNotifier;

// Folders watched for what changes in them: a file written and closed, made,
// moved in or out, removed or given other rights. One watch a folder, never
// one a file, so a folder of many thousand files costs the same as one; it
// does not reach into subfolders. Lives on the thread that made it.
class FolderWatch final : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches the folder at `path`; true when it is watched now.
    bool add(const QString& path);
    // Stops watching the folder at `path`; nothing when it is not watched.
    void remove(const QString& path);
    bool watching(const QString& path) const { return m_byPath.contains(path); }

signals:
    // What changed since the last signal: paths of the entries touched, and
    // a watched folder's own path when it went, moved or the system lost count.
    void changed(const QStringList& paths);

private:
    void readEvents();
    void forget(int wd);

    int m_fd = -1;
    QuietNotifier* m_notifier = nullptr;
    QHash<int, QString> m_byWatch; // folder paths by watch descriptor
    QHash<QString, int> m_byPath;
};
