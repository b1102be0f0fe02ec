#include "privacy/VeilReason.h"

std::strong_ordering VeilReason::operator<=>(const VeilReason& other) const
{
    if (const auto c = kind <=> other.kind; c != 0)
        return c;
    const int s = subject.compare(other.subject);
    return s < 0 ? std::strong_ordering::less
                 : (s > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}
