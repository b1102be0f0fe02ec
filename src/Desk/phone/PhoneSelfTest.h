#pragma once

#include "base/SelfTest.h"

// The phone link's rules without a phone, a push service or the network:
// RFC 8291's example, a VAPID token, the away rule, the pairing code, the
// push hosts, the message and base64url.
namespace PhoneSelfTest {

void run(const SelfTest::Reporter& check);

} // namespace PhoneSelfTest
