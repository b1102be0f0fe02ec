#include "pills/StageRim.h"

namespace StageRim {
namespace {

QColor red()
{
    return QColor::fromRgbF(0.95f, 0.25f, 0.2f, 1);
}

QColor plainAmber()
{
    return QColor::fromRgbF(0.95f, 0.55f, 0.2f, 1);
}

} // namespace

std::function<QColor()>& ripeInk()
{
    static std::function<QColor()> ink;
    return ink;
}

QColor color(NotePill::Tint tint, StageClass cls)
{
    switch (tint) {
    case NotePill::Tint::plain:
        return cls == StageClass::critical ? red() : QColor::fromRgbF(1, 1, 1, 0.9f);
    case NotePill::Tint::amber:
        return ripeInk() ? ripeInk()() : plainAmber();
    case NotePill::Tint::red:
        return red();
    case NotePill::Tint::green:
        return QColor::fromRgbF(0.204f, 0.78f, 0.349f, 1);
    }
    return red();
}

} // namespace StageRim
