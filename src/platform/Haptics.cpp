#include "platform/Haptics.h"

namespace Haptics {

void play(Pattern, Timing) {}

} // namespace Haptics
