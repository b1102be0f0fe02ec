#pragma once

#include "base/SelfTest.h"

// The design rules of the settings window and its Discover page: the All
// card's tools, the sidebar and each page's promise and needs, the Discover
// cards, the one-time tips and the copy that runs.
namespace DesignSelfTest {
void run(const SelfTest::Reporter& report);
} // namespace DesignSelfTest
