#include "platform/ModuleLoader.h"

// The smallest module: its interface is one answer.
struct ProbeApi
{
    static constexpr int version = 3;
    virtual int answer() const { return 42; }
    virtual ~ProbeApi() = default;
};

namespace {
ProbeApi probe;
} // namespace

OMBRY_MODULE_ENTRY(testprobe, ProbeApi, probe)
