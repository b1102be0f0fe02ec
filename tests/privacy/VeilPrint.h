#pragma once

#include "privacy/VeilReason.h"

#include <ostream>

// A veil reason in a failure message: its own description.
inline void PrintTo(const VeilReason& r, std::ostream* os)
{
    *os << r.describe().toStdString();
}
