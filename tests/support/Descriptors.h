#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// How many of the process's open descriptors are of `kind`, as /proc names
// them ("socket:", "anon_inode:[timerfd]").
inline int descriptorsOf(const QString& kind)
{
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        n += QFile::symLinkTarget(fds.filePath(fd)).contains(kind);
    return n;
}
