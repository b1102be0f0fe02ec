#pragma once

namespace SelfTest {

// Who owns each made-up trackpad gesture on the closed and the open notch.
void arbiterChecks();
// The pure rules of the content gestures, and the turntable's coast.
void skipChecks();
void pagerChecks();
void volumeChecks();
void turntableChecks();
// Whole gestures through a real arbiter into a real hub over a recorder.
void hubChecks();

} // namespace SelfTest
