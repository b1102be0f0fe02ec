#pragma once

#include "base/SelfTest.h"

// Three rules of the privacy sensors: the meeting app named among the
// microphone's users, when the veil sensors' minute check evaluates again,
// and when a sync of the capture sensors must be followed by a full read.
namespace RestBSelfTest {

void veilMic(const SelfTest::Reporter& report);
void veilTick(const SelfTest::Reporter& report);
void reads(const SelfTest::Reporter& report);

} // namespace RestBSelfTest
