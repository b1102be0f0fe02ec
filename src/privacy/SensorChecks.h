#pragma once

#include "base/SelfTest.h"

namespace ReposSelfTest {

// The audio-device sensors: which listeners a changed list starts and stops,
// and how far a storm of changes is thinned out.
void sensors(const SelfTest::Reporter& report);

} // namespace ReposSelfTest
