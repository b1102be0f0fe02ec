#include "selftest/IdeasMoreSelfTest.h"

#include "Desk/nearby/NearbyChecks.h"

namespace IdeasMoreSelfTest {

void run(const SelfTest::Reporter& report)
{
    // the prompter, microphone, house-sound, nod, talk, name, hold-music and
    // call to-do checks come first, then the screen watch and phone numbers,
    // once their features are built
    nearby(report);
    // the guest Wi-Fi, audio mixing and tool list checks follow
}

} // namespace IdeasMoreSelfTest
