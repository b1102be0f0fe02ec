#pragma once

// Row "music look": when the music's safety poll is armed.
namespace SelfTest {

void musicLookChecks();

} // namespace SelfTest
