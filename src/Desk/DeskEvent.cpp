#include "Desk/DeskEvent.h"

#include <cmath>

QString DeskEvent::occurrenceID(const QString& id, const QDateTime& start)
{
    const double seconds = double(start.toMSecsSinceEpoch()) / 1000.0;
    return id + QLatin1Char('@') + QString::number(qint64(std::round(seconds)));
}
