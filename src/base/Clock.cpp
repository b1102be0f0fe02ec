#include "base/Clock.h"

#include <chrono>

namespace Clock {

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace Clock
