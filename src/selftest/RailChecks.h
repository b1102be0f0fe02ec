#pragma once

// The rail group of the self-test: pulls and releases of the rail driver on
// a fresh engine, where each lands, and the shape the finger draws.
namespace SelfTest {

void railChecks();

} // namespace SelfTest
