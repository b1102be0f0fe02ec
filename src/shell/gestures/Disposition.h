#pragma once

#include <QString>

// What the panel's view does with one input event.
enum class Disposition {
    pass,    // replay the held events, then deliver this one normally
    consume, // swallow this event and drop the held ones
    hold,    // keep this event back until a later event of its stream decides
};

inline QString toRaw(Disposition d)
{
    switch (d) {
    case Disposition::pass:
        return QStringLiteral("pass");
    case Disposition::consume:
        return QStringLiteral("consume");
    case Disposition::hold:
        return QStringLiteral("hold");
    }
    return {};
}
