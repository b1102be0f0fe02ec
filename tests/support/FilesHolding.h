#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

// Every file under `root`, hidden ones too, whose bytes hold `needle`: a
// secret that must never reach the disk.
inline QStringList filesHolding(const QString& root, const QByteArray& needle)
{
    QStringList found;
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        if (!f.open(QIODevice::ReadOnly) || f.readAll().contains(needle))
            found << f.fileName();
    }
    return found;
}
