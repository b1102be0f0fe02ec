#pragma once

#include "pills/ReplyDTO.h"
#include "pills/StageItem.h"

#include <QDateTime>
#include <QList>

namespace StageSources {
// One business item per open reply whose free window still runs, in the
// feed's order; names shown as initials while veiled.
QList<StageItem> replies(const QList<ReplyDTO>& replies, bool veiled, const QDateTime& now);
} // namespace StageSources
