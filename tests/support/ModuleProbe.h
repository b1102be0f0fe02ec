#pragma once

#include "platform/ModuleLoader.h"

#include <QFile>
#include <QTemporaryDir>

// Whether this process has mapped the module `name` (libombry_<name>.so).
inline bool moduleMapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(QFile::encodeName(u'/' + ModuleLoader::fileName(name)));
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
