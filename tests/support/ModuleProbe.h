#pragma once

#include "platform/modules/ModuleLoader.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

// The files this process has mapped, as /proc/self/maps names them.
inline QSet<QString> mappedFiles()
{
    QSet<QString> files;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0)
            files.insert(QFile::decodeName(line.mid(at)));
    }
    return files;
}

// Whether a mapped file's name begins with `name`: "libqpdf.so" finds
// libqpdf.so.29 too.
inline bool fileMapped(const QString& name)
{
    const QString slashed = u'/' + name;
    for (const QString& file : mappedFiles()) {
        if (file.contains(slashed))
            return true;
    }
    return false;
}

// Whether this process has mapped the module `name` (libombry_<name>.so).
inline bool moduleMapped(const char* name)
{
    return fileMapped(ModuleLoader::fileName(name));
}

// Points the module loader at an empty folder for its lifetime, so that every
// module counts as absent; the build's folder comes back afterwards.
class ModulesAbsent
{
public:
    ModulesAbsent()
        : m_built(ModuleLoader::folder())
    {
        ModuleLoader::setFolderForTest(m_empty.path());
    }
    ~ModulesAbsent() { ModuleLoader::setFolderForTest(m_built); }
    ModulesAbsent(const ModulesAbsent&) = delete;
    ModulesAbsent& operator=(const ModulesAbsent&) = delete;

private:
    QString m_built;
    QTemporaryDir m_empty;
};

// Holds the loads of the module `name` until release() or the end of its
// scope, so that what a test asks meanwhile is asked before the load answers.
class ModuleLoadHeld
{
public:
    explicit ModuleLoadHeld(const char* name)
        : m_name(name)
    {
        ModuleLoader::holdForTest(m_name, true);
    }
    ~ModuleLoadHeld() { release(); }
    ModuleLoadHeld(const ModuleLoadHeld&) = delete;
    ModuleLoadHeld& operator=(const ModuleLoadHeld&) = delete;

    void release() { ModuleLoader::holdForTest(m_name, false); }

private:
    const char* m_name;
};
