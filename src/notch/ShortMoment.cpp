#include "notch/ShortMoment.h"

QString toRaw(ShortMoment m)
{
    switch (m) {
    case ShortMoment::call:
        return QStringLiteral("call");
    case ShortMoment::timer:
        return QStringLiteral("timer");
    }
    return QStringLiteral("call");
}

ShortMoment shortMomentFromRaw(const QString& raw)
{
    return raw == QLatin1String("timer") ? ShortMoment::timer : ShortMoment::call;
}
