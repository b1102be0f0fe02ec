#include "ui/StyleA.h"

namespace StyleA {

QColor cobalt()
{
    static const QColor c = QColor::fromRgbF(0.184f, 0.357f, 1.f);
    return c;
}

QColor coral()
{
    static const QColor c = QColor::fromRgbF(0.949f, 0.565f, 0.42f);
    return c;
}

} // namespace StyleA
