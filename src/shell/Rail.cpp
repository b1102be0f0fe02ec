#include "shell/Rail.h"

#include <algorithm>
#include <cmath>

namespace Rail {

QString toRaw(Detent d)
{
    switch (d) {
    case Detent::collapsed:
        return QStringLiteral("collapsed");
    case Detent::regular:
        return QStringLiteral("regular");
    case Detent::tall:
        return QStringLiteral("tall");
    }
    return {};
}

Detent detentFromRaw(const QString& raw)
{
    if (raw == QLatin1String("regular"))
        return Detent::regular;
    if (raw == QLatin1String("tall"))
        return Detent::tall;
    return Detent::collapsed;
}

Height drawnHeight(double ph, double tall, double notchH)
{
    double p = ph;
    if (ph > 1)
        p = 1 + 0.12 * (1 - 1 / ((ph - 1) * 0.55 / 0.12 + 1));
    const double base = notchH + (regularHeight - notchH) * p;
    return {base + std::max(tall, 0.0) * tallExtra, base};
}

double heightOf(Detent d, double notchH)
{
    switch (d) {
    case Detent::collapsed:
        return notchH;
    case Detent::regular:
        return regularHeight;
    case Detent::tall:
        return tallHeight;
    }
    return notchH;
}

Detent nearest(double height, double notchH)
{
    auto gap = [&](Detent d) { return std::abs(height - heightOf(d, notchH)); };
    Detent best = Detent::collapsed;
    if (gap(Detent::regular) < gap(best))
        best = Detent::regular;
    if (gap(Detent::tall) < gap(best))
        best = Detent::tall;
    return best;
}

Detent detent(double fraction, Detent from)
{
    if (fraction > 0.18)
        return from == Detent::collapsed ? Detent::regular : Detent::tall;
    if (fraction < -0.22)
        return from == Detent::tall ? Detent::regular : Detent::collapsed;
    return from;
}

} // namespace Rail
