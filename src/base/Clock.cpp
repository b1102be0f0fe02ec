#include "base/Clock.h"

#include <chrono>

namespace Clock {

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double sinceReferenceDate()
{
    constexpr double referenceDate = 978307200; // 2001-01-01 in Unix seconds
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() - referenceDate;
}

} // namespace Clock
