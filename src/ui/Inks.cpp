#include "ui/Inks.h"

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

QColor terracotta()
{
    static const QColor ink = QColor::fromRgbF(0.69f, 0.33f, 0.18f, 1);
    return ink;
}

} // namespace TovoInk
