#pragma once

#include "Desk/DeskEvent.h"
#include "Desk/lane/LaneSession.h"
#include "pills/StageItem.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

namespace StageSources {
// The next calendar meeting that starts within the hour, or nothing; its
// title reads "Meeting" while veiled.
QList<StageItem> meeting(const QList<DeskEvent>& events, bool veiled, const QDateTime& now);
// One item per session that waits for the user, in id order.
QList<StageItem> lane(const QMap<QString, LaneSession>& sessions);
} // namespace StageSources
