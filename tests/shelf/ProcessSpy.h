#pragma once

// How many QProcess objects this test binary has made so far.
namespace ProcessSpy {
int made();
} // namespace ProcessSpy
