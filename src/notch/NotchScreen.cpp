#include "notch/NotchScreen.h"

namespace NotchScreen {

std::function<QScreen*()>& source()
{
    static std::function<QScreen*()> s;
    return s;
}

QScreen* current()
{
    return source() ? source()() : nullptr;
}

} // namespace NotchScreen
