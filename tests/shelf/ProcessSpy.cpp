// Counts every QProcess the test binary makes, and still makes it: the
// constructors are taken over here and forwarded to Qt's own. Kept apart from
// <QProcess>, whose declarations these definitions would clash with.
#include "ProcessSpy.h"

#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<int> g_made{0};
using Ctor = void (*)(void*, void*);

void forward(const char* symbol, void* self, void* parent)
{
    ++g_made;
    auto real = reinterpret_cast<Ctor>(::dlsym(RTLD_NEXT, symbol));
    if (real)
        real(self, parent);
}
} // namespace

int ProcessSpy::made()
{
    return g_made;
}

// QProcess::QProcess(QObject*), complete and base object forms
extern "C" void _ZN8QProcessC1EP7QObject(void* self, void* parent)
{
    forward("_ZN8QProcessC1EP7QObject", self, parent);
}
extern "C" void _ZN8QProcessC2EP7QObject(void* self, void* parent)
{
    forward("_ZN8QProcessC2EP7QObject", self, parent);
}
