#include "platform/modules/ModuleEntry.h"
#include "platform/modules/probe/ProbeApi.h"

namespace {

// The smallest module: its interface is one answer.
struct Probe final : ProbeApi
{
    int answer() const override { return 42; }
};

Probe probe;

} // namespace

OMBRY_MODULE_ENTRY(testprobe, ProbeApi, probe)
