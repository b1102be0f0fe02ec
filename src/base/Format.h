#pragma once

#include <QString>

// Number formatting that never depends on the locale.
namespace Format {
// The shortest decimal that reads back as the same double, always with a
// fraction or exponent: 2 -> "2.0", 0.5 -> "0.5".
QString shortest(double value);
// printf-style formatting in the C locale.
QString str(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace Format
