#include "Tovo/live/TovoInk.h"

#include "ui/Porcelain.h"

namespace TovoInk {

QColor ripe()
{
    static const QColor ink = [] {
        if (Porcelain::on())
            return Porcelain::coralDeep();
        if (Porcelain::touch())
            return Porcelain::coral();
        return QColor::fromRgbF(0.95f, 0.55f, 0.2f, 1);
    }();
    return ink;
}

} // namespace TovoInk
