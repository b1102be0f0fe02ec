#include "Desk/screen/DoneRules.h"

#include <cstdlib>
#include <limits>

namespace DoneRules {

std::optional<Target> front(const std::vector<WindowList::Window>& frontToBack, qint64 me)
{
    for (const WindowList::Window& w : frontToBack) {
        if (w.ownerPID == me || w.layer != WindowList::normalLayer || w.number == 0)
            continue;
        if (w.bounds.width() < 120 || w.bounds.height() < 80)
            continue;
        return Target{w.number, w.ownerPID, w.ownerName, w.title};
    }
    return std::nullopt;
}

int changed(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<int>::max();
    int count = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(int(quint8(a[i])) - int(quint8(b[i]))) > 10)
            ++count;
    return count;
}

bool Watch::frame(const QByteArray& thumbnail, double dt, double quiet)
{
    if (!last) {
        last = thumbnail;
        return false;
    }
    // a blinking cursor is fewer than 3 pixels
    if (changed(*last, thumbnail) >= 3) {
        moved = true;
        last = thumbnail;
        still = 0;
        return false;
    }
    // the reference stays, so a slow drift adds up to a change
    still += dt;
    return moved && still >= quiet;
}

} // namespace DoneRules
