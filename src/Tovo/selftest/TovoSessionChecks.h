#pragma once

#include "base/SelfTest.h"

namespace TovoSelfTest {

// One session's whole life through the real hub and client over a Recorder.
void sessionChecks(const SelfTest::Reporter& check);
// Pinning the server peer from the tunnel's whois answer.
void peerChecks(const SelfTest::Reporter& check);

} // namespace TovoSelfTest
