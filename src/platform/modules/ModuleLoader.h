#pragma once

#include <QString>

// The heavy libraries (text recognition, PDF, codecs, speech, ...) live in
// modules beside the executable, libombry_<name>.so, loaded on first use so
// that a start pays for none of them. A module exports one C function
// (platform/modules/ModuleEntry.h), "ombry_module_<name>", that takes the interface version the
// core was built with and returns its interface, or null for another version. A module calls no
// symbol of the core.
namespace ModuleLoader {

struct Result
{
    void* api = nullptr; // what the module's entry returned; null on a failure
    QString problem;     // why there is no api, for the log
};

// Loads the module once per process, from any thread, and answers the same
// afterwards; a failure is logged once. In an install root the module must be listed in bundle.json
// with its SHA-256, and the bytes hashed are the bytes loaded.
Result load(const char* name, int version);

// Opens the module folder: the folder of the running program's code (the
// executable, or the core library the tests link). Call it at launch, so
// that an update swapping the root later still finds this copy's modules.
void openFolder();
QString folder();
// Whether the folder holds the module's file, without loading it.
bool present(const char* name);

// Test seam: read modules from `folder`, requiring bundle.json's hashes when
// `checked`, and forget what was loaded before.
void setFolderForTest(const QString& folder, bool checked = false);
// Test seam: while `name` is held, a load of it waits, so that a test knows
// what was asked before the load answered.
void holdForTest(const char* name, bool held);

// The file name of a module.
QString fileName(const char* name);
// Whether a file of the folder is named as a module is.
bool isFileName(const QString& file);

} // namespace ModuleLoader

// The typed face of load(): the module's interface, or null with `problem` set.
template <class Api> Api* loadModule(const char* name, QString* problem = nullptr)
{
    const ModuleLoader::Result result = ModuleLoader::load(name, Api::version);
    if (problem)
        *problem = result.problem;
    return static_cast<Api*>(result.api);
}
