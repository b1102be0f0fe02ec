#include "pills/StageItem.h"

int toRaw(StageClass cls)
{
    return static_cast<int>(cls);
}

std::optional<StageClass> stageClassFromRaw(int raw)
{
    if (raw < toRaw(StageClass::ambient) || raw > toRaw(StageClass::critical))
        return std::nullopt;
    return static_cast<StageClass>(raw);
}
