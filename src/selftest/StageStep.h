#pragma once

// Row "stage" of the run order: the privacy, Bluetooth, stage and journal
// groups, in that order, on the run's fixed instant.
namespace SelfTest {
void stageStep();
} // namespace SelfTest
